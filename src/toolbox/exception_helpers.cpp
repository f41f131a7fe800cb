/*
 * Passes a message, put in braces on request, to the system log at one fixed level.
 */
#include "toolbox/exception_helpers.h"

#include "platform/system_log.h"

namespace ExceptionHelpers {

void Log(const QString& message, bool wrap, const platform::PictureRef& /*picture*/)
{
    platform::systemLog(platform::kLogWarning, wrap ? '{' + message + '}' : message);
}

} // namespace ExceptionHelpers
