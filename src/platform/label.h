#pragma once
// The framework's label: a text with its colour and style, and the control events (control_events.h).
// Texts may break lines with "\r", as the program's texts do.

#include "platform/control_events.h"

#include <QColor>
#include <QLabel>

namespace platform {

class Label : public ControlEvents<QLabel> {
public:
    explicit Label(const QString& text = {}, QWidget* parent = nullptr);

    void setText(const QString& text);

    QColor textColor() const;
    void setTextColor(const QColor& color);
    bool underline() const { return font().underline(); }
    void setUnderline(bool on);
    bool bold() const { return font().bold(); }
    void setBold(bool on);
    bool italic() const { return font().italic(); }
    void setItalic(bool on);
    // Point size; 0 keeps the system's.
    void setTextSize(double points);
};

} // namespace platform
