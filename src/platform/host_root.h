#pragma once
// The host root: every absolute path of the original system that the program names is resolved here.
// When VELMO_ROOT is set the path is taken under that folder; otherwise it is used as it stands.
// Paths read from a program's output are already real paths and must not be passed through again.

#include <QString>

namespace platform {

// The host root folder, or an empty text when none is set.
QString hostRoot();

// "/opt/local/bin/testparm" -> "$VELMO_ROOT/opt/local/bin/testparm"; relative paths are left alone.
QString hostPath(const QString& systemPath);

} // namespace platform
