#pragma once
// The framework's HTML view, without a browser engine: it shows an HTML document given as text.
// It has no base location, loads nothing the page names (pictures, style sheets), follows no link
// and takes no input; disabled, it still draws its text in the normal colours, so the page stays
// readable.

#include <QTextBrowser>

namespace platform {

class HtmlViewer : public QTextBrowser {
    Q_OBJECT
public:
    explicit HtmlViewer(QWidget* parent = nullptr);

    // Shows the document; the previous one is forgotten.
    void loadPage(const QString& html);

protected:
    // Nothing a page names is fetched, from the network or from a file.
    QVariant loadResource(int type, const QUrl& name) override;
};

} // namespace platform
