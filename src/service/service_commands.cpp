/*
 * Builds the command lines that control the Samba jobs and judges whether administrator rights
 * were granted; it starts nothing itself. The lists are meant to run from first to last, since
 * later lines rely on what earlier ones did. Job labels and file paths come from the smbd and nmbd
 * job descriptions, so the lines for starting, stopping and taking down name the same jobs.
 */
#include "service/service_commands.h"

#include "platform/host_root.h"
#include "service/job_file_install.h"
#include "service/launchd_jobs.h"
#include "service/program_state.h"
#include "toolbox/command_word.h"

#include <QRegularExpression>

namespace service {

namespace {

// Only the tool's path is made into a command word; `words` is appended as it stands, so it must
// already be fit for a command line.
QString toolLine(const QString& toolPath, const QString& words)
{
    return toolbox::commandWord(toolPath) + u' ' + words;
}

} // namespace

QString privilegedToolPath()
{
    return programState().wrapf.path();
}

QStringList stopLines(const QString& toolPath)
{
    return {toolLine(toolPath, QStringLiteral("stop ") + smbdJob().label),
            toolLine(toolPath, QStringLiteral("stop ") + nmbdJob().label)};
}

QStringList startLines(const QString& toolPath)
{
    return {toolLine(toolPath, QStringLiteral("load -w ") + smbdJob().jobFile),
            toolLine(toolPath, QStringLiteral("load -w ") + nmbdJob().jobFile),
            toolLine(toolPath, QStringLiteral("start ") + smbdJob().label),
            toolLine(toolPath, QStringLiteral("start ") + nmbdJob().label)};
}

QString jobProbeLine(const QString& label)
{
    return toolbox::commandWord(platform::hostPath(QStringLiteral("/bin/launchctl"))) + QStringLiteral(" list ") + label;
}

QStringList systemJobOffLines(const QString& toolPath, const QString& label)
{
    return {toolLine(toolPath, QStringLiteral("stop ") + label),
            toolLine(toolPath, QStringLiteral("unload -w ") + systemJobFile(label)),
            toolLine(toolPath, QStringLiteral("remove ") + label)};
}

// The launchctl lines take the job file's plain path, while the ownership lines get it mapped
// through the host root.
QStringList ownJobsDownLines(const QString& toolPath)
{
    return {toolLine(toolPath, QStringLiteral("stop ") + smbdJob().label),
            toolLine(toolPath, QStringLiteral("unload -w ") + smbdJob().jobFile),
            toolLine(toolPath, QStringLiteral("stop ") + nmbdJob().label),
            toolLine(toolPath, QStringLiteral("unload -w ") + nmbdJob().jobFile),
            ownershipLine(platform::hostPath(nmbdJob().jobFile)),
            ownershipLine(platform::hostPath(smbdJob().jobFile))};
}

QString identityLine()
{
    return toolbox::commandWord(platform::hostPath(QStringLiteral("/usr/bin/id")));
}

bool unlockGranted(bool identityStarted, const QString& identityOutput)
{
    // The id must open the output or follow white space, and "(" must close it: "uid=0(root)"
    // matches, "uid=501(" and "euid=0(root)" do not.
    static const QRegularExpression rootId(QStringLiteral("(^|\\s)uid=0\\("));
    return identityStarted && rootId.match(identityOutput).hasMatch();
}

} // namespace service
