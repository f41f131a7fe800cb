#pragma once
// The command lines that put the two launchd job files in place during an installation.

#include <QStringList>

namespace installer {

QStringList jobFileFetchLines();
QStringList jobFileSetUpLines();

} // namespace installer
