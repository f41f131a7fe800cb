#pragma once
// What the program takes from testparm's outputs. Samba 3 and Samba 4 print the same normal form of a
// configuration; they differ in how they report a file they cannot use: Samba 3 says "Unable to open
// configuration file", Samba 4 says "Error loading services." and exits with status 1, both for a
// missing file and for one holding a value it refuses.

#include <QList>
#include <QString>
#include <QStringView>

namespace sambaconfig {

// The configuration file's path: from the first "/" of the output up to and including the first
// "smb.conf", every "//" made "/". Empty when the output names no such path.
QString configPathFromOutput(const QString& output);

// The configuration text: from the first "[global]" (letter case ignored) to the end; the whole output
// when there is none.
QString fromFirstGlobal(const QString& output);
// The same, viewed in the output.
QStringView fromFirstGlobalView(const QString& output);
bool hasGlobalSection(const QString& output);

// The names of the section headers testparm printed ("[name]" lines), in their order, viewed in the text.
QList<QStringView> sectionHeadersOf(QStringView configurationText);

// Every " = " directly followed by a line feed becomes " = ***PLACEHOLDER***", so that a parameter with
// an empty value keeps its line in the full configuration.
QString withPlaceholders(const QString& fullText);
// The completion that makes the INI reading see the placeholders without a changed copy of the text
// (classINI_FILE::ofText).
inline constexpr QStringView kPlaceholderCompletion = u"***PLACEHOLDER***";

// How testparm -s judged the configuration file.
enum class ConfigFileState {
    Loaded,     // a configuration was printed
    Unreadable, // no file to read (missing, or Samba 3's "Unable to open configuration file")
    Invalid,    // the file exists but testparm refused it
};

ConfigFileState judgeConfigFile(const QString& output, int exitStatus, bool fileExists);

// testparm's complaint lines, without its progress lines, for a message to the user.
QString complaintLines(const QString& output);

// The short host name: the text before the first ".", trimmed; "MYMAC" when that is empty.
QString shortHostName(const QString& hostnameOutput);

} // namespace sambaconfig
