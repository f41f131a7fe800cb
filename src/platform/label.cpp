#include "platform/label.h"

#include "platform/text.h"

namespace platform {

Label::Label(const QString& text, QWidget* parent) : ControlEvents<QLabel>(parent)
{
    setText(text);
    setTextFormat(Qt::PlainText);
}

void Label::setText(const QString& text)
{
    QLabel::setText(text::forDisplay(text));
}

QColor Label::textColor() const
{
    return palette().color(QPalette::WindowText);
}

void Label::setTextColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

void Label::setUnderline(bool on)
{
    QFont f = font();
    f.setUnderline(on);
    setFont(f);
}

void Label::setBold(bool on)
{
    QFont f = font();
    f.setBold(on);
    setFont(f);
}

void Label::setItalic(bool on)
{
    QFont f = font();
    f.setItalic(on);
    setFont(f);
}

void Label::setTextSize(double points)
{
    if (points <= 0)
        return;
    QFont f = font();
    f.setPointSizeF(points);
    setFont(f);
}

} // namespace platform
