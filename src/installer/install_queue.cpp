/*
 * Writes the installation as plain text lines and runs none of them. Two indices go with the
 * lines, because the worker has work of its own between them: after installLine it ejects the
 * volume and looks for the success message, and after jobFilesAfter it puts the job files in
 * place. Adding or moving a line is safe only while both indices are still taken right before
 * their own line is appended.
 */
#include "installer/install_queue.h"

#include "platform/host_root.h"
#include "service/launchd_jobs.h"
#include "service/service_commands.h"
#include "toolbox/command_word.h"
#include "toolbox/identity.h"

namespace installer {

// The word and the text go in unquoted, so they must be plain words. The word is what lastStepWord
// later reads back and stepDisplayFor looks up.
QString stepMarkerLine(const QString& word, const QString& text)
{
    return toolbox::commandWord(platform::hostPath(QStringLiteral("/bin/echo"))) + QLatin1Char(' ') +
           identity::appName() + QLatin1Char(':') + word + QStringLiteral(":---") + text + QStringLiteral("---");
}

InstallQueue buildInstallQueue(const QueueInputs& in)
{
    InstallQueue queue;
    QStringList& q = queue.lines;
    const QString tool = toolbox::commandWord(in.toolPath);

    if (in.takeSambaDown) {
        for (const service::OwnJob* job : {&service::smbdJob(), &service::nmbdJob()}) {
            q << tool + QStringLiteral(" stop ") + job->label;
            q << tool + QStringLiteral(" remove ") + job->label;
            q << tool + QStringLiteral(" unload -w ") + job->jobFile;
        }
    }
    q << stepMarkerLine(QStringLiteral("INSTALL"), QStringLiteral("Starting"));
    // The size before the append is the index of the next line: 1 when Samba is not taken down, 7
    // when the six lines for its two jobs come first.
    queue.installLine = int(q.size());
    q << tool + QStringLiteral(" install ") + toolbox::commandWord(in.packagePath);
    q << stepMarkerLine(QStringLiteral("INSTALLED"), QStringLiteral("Ended"));
    q << stepMarkerLine(QStringLiteral("DISABLE"), QStringLiteral("Disabling and Unloading Original Services"));
    const QStringList& labels = service::systemSmbJobLabels();
    // Labels and probe flags are matched by position; the double bound keeps the loop inside the
    // shorter of the two.
    for (qsizetype i = 0; i < labels.size() && i < qsizetype(in.systemJobProbed.size()); ++i) {
        if (in.systemJobProbed[std::size_t(i)])
            q << service::systemJobOffLines(in.toolPath, labels[i]);
    }
    queue.jobFilesAfter = int(q.size());
    q << stepMarkerLine(QStringLiteral("GETPLISTS"), QStringLiteral("Getting PLISTs"));
    q << stepMarkerLine(QStringLiteral("CONFIGPLISTS"), QStringLiteral("Configuring PLISTs"));
    q << stepMarkerLine(QStringLiteral("INSTALLDONE"), QStringLiteral("Installation Complete"));
    q << stepMarkerLine(QStringLiteral("STARTSAMBA"), QStringLiteral("Starting Samba Services"));
    return queue;
}

// An empty path is refused too, which is how openInstallerImage turns "no single package" into an
// unusable image.
bool packagePathFitsCommandLine(const QString& path)
{
    if (path.isEmpty())
        return false;
    for (const QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

} // namespace installer
