#pragma once
// The framework's text of a typed key, as its KeyDown events receive it: Backspace is "\x08",
// Delete "\x7f", Return and Enter "\r", Tab "\t"; any other key is the text it types (empty for a
// key that types nothing, such as Shift or an arrow).

#include <QString>

class QKeyEvent;

namespace platform {

QString keyText(const QKeyEvent& event);

} // namespace platform
