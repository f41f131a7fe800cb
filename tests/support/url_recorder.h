#pragma once
// Takes the place of the system's handler of web, mail and file addresses and keeps, in order, what it
// was asked to open, so that no test opens a browser.

#include <QDesktopServices>
#include <QObject>
#include <QStringList>
#include <QUrl>

class UrlRecorder : public QObject {
    Q_OBJECT
public:
    UrlRecorder()
    {
        for (const char* scheme : {"http", "https", "mailto", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "record");
    }
    ~UrlRecorder() override
    {
        for (const char* scheme : {"http", "https", "mailto", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    QStringList urls;

public slots:
    void record(const QUrl& url) { urls << url.toString(QUrl::FullyEncoded); }
};
