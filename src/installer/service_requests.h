#pragma once
// The installer's questions to the maker's web service: "/Velmo/api.php?get=WHAT&lang=LANGUAGE".

#include <QString>

namespace installer {

// The answer's body when it came whole with a 2xx status within 40 seconds in all; otherwise
// empty, so that an error page never passes for an answer.
QString askService(const QString& what, const QString& userAgent);

} // namespace installer
