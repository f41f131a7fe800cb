#include "installer/install_queue.h"

#include "app/identity.h"
#include "platform/host_root.h"
#include "sambaconfig/config_writer.h"

namespace installer {

namespace {

QString systemLine(const QString& program, const QString& arguments)
{
    return sambaconfig::toolShellPath(platform::hostPath(program)) + QLatin1Char(' ') + arguments;
}

} // namespace

const std::array<QString, 3>& systemSmbJobs()
{
    static const std::array<QString, 3> labels = {QStringLiteral("com.apple.smbd"),
                                                  QStringLiteral("com.apple.netbiosd"),
                                                  QStringLiteral("com.apple.smbd.preferences")};
    return labels;
}

QString systemJobProbeLine(const QString& label)
{
    return systemLine(QStringLiteral("/bin/launchctl"), QStringLiteral("list ") + label);
}

QString stepMarkerLine(const QString& word, const QString& text)
{
    return systemLine(QStringLiteral("/bin/echo"),
                      identity::appName() + QLatin1Char(':') + word + QStringLiteral(":---") + text +
                          QStringLiteral("---"));
}

InstallQueue buildInstallQueue(const QueueInputs& in)
{
    InstallQueue queue;
    QStringList& q = queue.lines;
    const auto tool = [&](const QString& text) { q << in.tool + text; };

    if (in.takeSambaDown) {
        for (const QString daemon : {QStringLiteral("smbd"), QStringLiteral("nmbd")}) {
            const QString label = QStringLiteral("org.samba.") + daemon;
            tool(QStringLiteral(" stop ") + label);
            tool(QStringLiteral(" remove ") + label);
            tool(QStringLiteral(" unload -w /Library/LaunchDaemons/") + label + QStringLiteral(".plist"));
        }
    }
    q << stepMarkerLine(QStringLiteral("INSTALL"), QStringLiteral("Starting"));
    queue.installLine = int(q.size());
    tool(QStringLiteral(" install ") + sambaconfig::toolShellPath(in.packagePath));
    q << stepMarkerLine(QStringLiteral("INSTALLED"), QStringLiteral("Ended"));
    q << stepMarkerLine(QStringLiteral("DISABLE"), QStringLiteral("Disabling and Unloading Original Services"));
    for (std::size_t i = 0; i < systemSmbJobs().size(); ++i) {
        if (!in.systemJobProbed[i])
            continue;
        const QString& label = systemSmbJobs()[i];
        tool(QStringLiteral(" stop ") + label);
        tool(QStringLiteral(" unload -w /System/Library/LaunchDaemons/") + label + QStringLiteral(".plist"));
        tool(QStringLiteral(" remove ") + label);
    }
    q << stepMarkerLine(QStringLiteral("GETPLISTS"), QStringLiteral("Getting PLISTs"));
    q << in.jobFileFetchLines;
    q << stepMarkerLine(QStringLiteral("CONFIGPLISTS"), QStringLiteral("Configuring PLISTs"));
    q << in.jobFileSetUpLines;
    q << stepMarkerLine(QStringLiteral("INSTALLDONE"), QStringLiteral("Installation Complete"));
    q << stepMarkerLine(QStringLiteral("STARTSAMBA"), QStringLiteral("Starting Samba Services"));
    return queue;
}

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
