#pragma once
// A label that opens its address with the system when clicked, and shows itself as a link while the
// pointer is over it.

#include <QLabel>

class LinkLabel : public QLabel {
public:
    LinkLabel(const QString& text, QWidget* parent);

    QString url() const { return m_url; }
    void setUrl(const QString& url) { m_url = url; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_url;
};
