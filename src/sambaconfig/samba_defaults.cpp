#include "sambaconfig/samba_defaults.h"

#include "platform/shell.h"
#include "sambaconfig/command_line_parameters.h"
#include "sambaconfig/config_reader.h"
#include "sambaconfig/testparm_output.h"
#include "stores/ini_file.h"
#include "stores/store_errors.h"

#include <QByteArrayList>
#include <QHash>

#include <chrono>
#include <future>
#include <mutex>

extern char** environ;

namespace sambaconfig {

namespace {

using Defaults = std::shared_ptr<const stores::classINI_FILE>;

struct Questions {
    std::mutex guard;
    // By testparm path; a future waits for its run when dropped, so none outlives the program.
    QHash<QString, std::shared_future<Defaults>> asked;
    // Questions asked anew while still running: kept until they end, so that dropping one never waits.
    QList<std::shared_future<Defaults>> replaced;
};

Questions& questions()
{
    static Questions q;
    return q;
}

Defaults askedOf(const QString& testParmPath, const QByteArrayList& environment, const platform::ShellLimits& limits)
{
    const platform::ShellResult result = platform::runShellWithEnvironment(
        QStringLiteral("exec ") + platform::shellQuote(testParmPath) + QStringLiteral(" -sv /dev/null 2>/dev/null"),
        environment, limits);
    if (result.stoppedBy != platform::ShellStop::None || result.exitCode != 0 || !hasGlobalSection(result.output))
        return nullptr;
    try {
        const auto defaults = stores::classINI_FILE::ofText(QStringLiteral("/dev/null"),
                                                            fromFirstGlobalView(result.output), kPlaceholderCompletion);
        // testparm prints the values it sets from its command line, not Samba's defaults of them.
        takeCommandLineValues(nullptr, defaults->INI_Data.get(), {});
        return defaults;
    } catch (const stores::StoreError&) {
        return nullptr;
    }
}

bool ended(const std::shared_future<Defaults>& question)
{
    return question.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// Asks this testparm now. Called with the guard held.
std::shared_future<Defaults> askNow(Questions& q, const QString& testParmPath)
{
    if (const auto found = q.asked.constFind(testParmPath); found != q.asked.cend() && !ended(*found))
        q.replaced.append(*found);
    q.replaced.removeIf(ended);
    // The run reads the environment as it is now, not as the program's may be when it starts.
    QByteArrayList environment;
    for (char** e = environ; *e; ++e)
        environment.append(QByteArray(*e));
    std::shared_future<Defaults> question =
        std::async(std::launch::async, askedOf, testParmPath, environment, testparmLimits()).share();
    q.asked.insert(testParmPath, question);
    return question;
}

// The question of this testparm: the one being asked or answered, unless its answer failed; otherwise
// asked now. Called with the guard held.
std::shared_future<Defaults> questionOf(Questions& q, const QString& testParmPath)
{
    if (const auto found = q.asked.constFind(testParmPath); found != q.asked.cend() && !(ended(*found) && !found->get()))
        return *found;
    return askNow(q, testParmPath);
}

} // namespace

void askSambaDefaults(const QString& testParmPath)
{
    Questions& q = questions();
    const std::lock_guard lock(q.guard);
    questionOf(q, testParmPath);
}

void askSambaDefaultsAgain(const QString& testParmPath)
{
    Questions& q = questions();
    const std::lock_guard lock(q.guard);
    askNow(q, testParmPath);
}

std::shared_ptr<const stores::classINI_FILE> sambaDefaults(const QString& testParmPath)
{
    Questions& q = questions();
    Defaults answer;
    // A failed answer, this call's or one asked before, is asked once more.
    for (int attempt = 0; attempt < 2 && !answer; ++attempt) {
        std::shared_future<Defaults> question;
        {
            const std::lock_guard lock(q.guard);
            question = questionOf(q, testParmPath);
        }
        answer = question.get();
    }
    return answer;
}

void forgetSambaDefaults()
{
    QHash<QString, std::shared_future<Defaults>> dropped;
    QList<std::shared_future<Defaults>> replaced;
    {
        Questions& q = questions();
        const std::lock_guard lock(q.guard);
        dropped.swap(q.asked);
        replaced.swap(q.replaced);
    }
    for (const std::shared_future<Defaults>& question : std::as_const(dropped))
        question.wait();
    for (const std::shared_future<Defaults>& question : std::as_const(replaced))
        question.wait();
}

} // namespace sambaconfig
