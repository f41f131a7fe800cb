// The launchd jobs of the main window: the program's own job files put in place (fetched and checked
// by job_file_install), and the reset that switches the system's SMB jobs off and takes the program's
// own jobs down. Every line waits for the one before.
#include "mainwindow/main_config.h"

#include "platform/cooperative_thread.h"
#include "platform/message_dialog.h"
#include "platform/timer.h"
#include "service/job_file_install.h"
#include "service/launchd_jobs.h"
#include "service/service_commands.h"

namespace {

class WindowCommands : public service::PrivilegedCommands {
public:
    explicit WindowCommands(MainConfig& window) : m_window(window) {}
    bool runAndWait(const QString& commandLine, QString* output) override
    {
        const bool ended = m_window.runCommandAndWait(commandLine, output);
        platform::yieldToOthers();
        return ended;
    }

private:
    MainConfig& m_window;
};

} // namespace

void MainConfig::installLaunchScripts()
{
    WindowCommands commands(*this);
    QStringList problems;
    for (const service::OwnJob* job : {&service::nmbdJob(), &service::smbdJob()}) {
        const service::JobFileResult result = service::installJobFile(
            commands, *job, service::jobFileAddress(*job), service::privilegedToolPath());
        if (result.outcome != service::JobFileOutcome::Installed)
            problems << service::jobFileProblem(*job, result);
    }
    // A job file that stayed as it was would pass the start-up probe unnoticed: the user is told.
    if (!problems.isEmpty())
        platform::showMessage(QStringLiteral("The launchd job files were not set up."), problems.join(u'\n'), this);
    // The start-up probes again and asks again while the job files are missing.
}

void MainConfig::resetServices()
{
    WindowCommands commands(*this);
    const QString tool = service::privilegedToolPath();
    for (const QString& label : service::systemSmbJobLabels()) {
        QString listing;
        if (!commands.runAndWait(service::jobProbeLine(label), &listing) || !listing.contains(label))
            continue;
        for (const QString& line : service::systemJobOffLines(tool, label))
            commands.runAndWait(line, nullptr);
    }
    for (const QString& line : service::ownJobsDownLines(tool))
        commands.runAndWait(line, nullptr);
}
