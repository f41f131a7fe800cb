/*
 * Shows a text in a QLabel and lets its colour and style be changed one at a time. Colour goes
 * through the label's palette and style through a changed copy of its font, so the other settings
 * stay as they are.
 */
#include "platform/label.h"

#include "platform/text.h"

namespace platform {

namespace {

// A widget's font takes a change only as a whole: copied, changed, set again.
template <typename Change>
void changeFont(QWidget& widget, Change change)
{
    QFont font = widget.font();
    change(font);
    widget.setFont(font);
}

} // namespace

Label::Label(const QString& text, QWidget* parent) : ControlEvents<QLabel>(parent)
{
    // Set here, not through the base constructor, so that the first text passes through
    // text::forDisplay too.
    setText(text);
    // Markup such as "<b>" shows as its characters.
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
    changeFont(*this, [on](QFont& f) { f.setUnderline(on); });
}

void Label::setBold(bool on)
{
    changeFont(*this, [on](QFont& f) { f.setBold(on); });
}

void Label::setItalic(bool on)
{
    changeFont(*this, [on](QFont& f) { f.setItalic(on); });
}

void Label::setTextSize(double points)
{
    if (points <= 0)
        return;
    changeFont(*this, [points](QFont& f) { f.setPointSizeF(points); });
}

} // namespace platform
