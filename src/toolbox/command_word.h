#pragma once
// A path as one word of a privileged command line: every blank escaped with a backslash, the way the
// line is split again before it runs (service/command_line_splitter.h). Every line that runs as root
// writes its paths through this one function: the service control, the installer, the job-file set-up
// and the save of smb.conf.

#include <QString>

namespace toolbox {

QString commandWord(const QString& path);

} // namespace toolbox
