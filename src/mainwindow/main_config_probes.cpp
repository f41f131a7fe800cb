// The environment probe of the main window: who the user is, whether testparm sits in the program's
// own layout under /opt/local (then the configuration is read, unless one is loaded already: the
// start-up probes again after its questions, and a configuration reset to the defaults there is
// kept), whether the launchd job file of smbd is in place and whether smbd runs. A flag whose probe
// does not run keeps its value.
#include "mainwindow/main_config.h"

#include "platform/host_root.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "platform/ticks.h"
#include "service/samba_status.h"

namespace {

QString trimmedOutput(const QString& program, const QStringList& arguments)
{
    return platform::text::trim(platform::runProgram(platform::hostPath(program), arguments).output);
}

} // namespace

void MainConfig::populateBaseData()
{
    const std::int32_t t0 = platform::ticks();
    const QString testparm = platform::hostPath(QStringLiteral("/opt/local/bin/testparm"));
    const QString jobFile = platform::hostPath(QStringLiteral("/Library/LaunchDaemons/org.samba.smbd.plist"));

    thisUser = platform::text::nthField(trimmedOutput(QStringLiteral("/usr/bin/whoami"), {}), QStringLiteral(" "), 1);
    // finger's third ":" field of its first line is the full name.
    thisUserName = platform::text::trim(platform::text::nthField(
        trimmedOutput(QStringLiteral("/usr/bin/finger"), {QStringLiteral("-k"), thisUser}).section(u'\n', 0, 0),
        QStringLiteral(":"), 3));

    const QString found = trimmedOutput(QStringLiteral("/usr/bin/which"), {testparm});
    sambaPresent = !found.isEmpty();
    if (sambaPresent) {
        if (platform::text::equals(found, testparm)) {
            if (!thisConf) {
                testConfigs();
                if (isClosed())
                    return;
            }
            setSambaInstalled(true);
        } else {
            setSambaInstalled(false);
            const QString listed = trimmedOutput(QStringLiteral("/bin/ls"), {testparm});
            setSambaInstalled(!listed.isEmpty() && platform::text::equals(listed, testparm));
        }
        if (sambaInstalled()) {
            sambaProperly = platform::text::equals(trimmedOutput(QStringLiteral("/bin/ls"), {jobFile}), jobFile);
            if (sambaProperly
                && !trimmedOutput(QStringLiteral("/usr/bin/which"),
                                  {platform::hostPath(QStringLiteral("/opt/local/bin/smbclient"))})
                        .isEmpty())
                sambaRunning = service::runningSambaDaemons() > 0;
        }
    }
    funcTimer = platform::ticksBetween(t0, platform::ticks());
}
