#pragma once
// One line to the system log.

#include "platform/picture.h"

#include <QString>

namespace ExceptionHelpers {

// Writes the message (in braces when wrap) to the system log at the warning level (1004). The
// picture has no effect.
void Log(const QString& message, bool wrap = false, const platform::PictureRef& picture = nullptr);

} // namespace ExceptionHelpers
