// What the tool hands to syslog(3), read where syslog(3) hands it over: a caller's argument and a
// receipt's entry that would clear the screen, start a line of their own or reverse the text around
// them reach the log escaped, each record one line.
#include "tool_host.h"

#include "platform/shown_text.h"
#include "support/syslog_catcher.h"

#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Execs the tool with `args` in the host root, its output dropped. Everything is made before the fork.
std::function<void()> toolRun(const ToolHost& host, const QStringList& args)
{
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    variables.insert(QStringLiteral("VELMO_ROOT"), host.root());
    variables.remove(QStringLiteral("VELMO_LOG"));
    auto words = std::make_shared<std::vector<std::string>>();
    words->push_back(ToolHost::tool().toStdString());
    for (const QString& arg : args)
        words->push_back(arg.toStdString());
    auto environment = std::make_shared<std::vector<std::string>>();
    for (const QString& variable : variables.toStringList())
        environment->push_back(variable.toStdString());
    return [words, environment] {
        std::vector<char*> argv;
        for (std::string& word : *words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& variable : *environment)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        ::dup2(::open("/dev/null", O_WRONLY), STDOUT_FILENO);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    };
}

TEST(ToolSystemLog, EachRecordIsOneLineWithACallersAndAReceiptsTextEscaped)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root for a mount namespace of its own";
    // ESC, the C1 control NEL, RIGHT-TO-LEFT OVERRIDE, then a line end before a line of its own.
    const QString hostile = QStringLiteral("x\x1b[2J\u0085\u202e\nERROR - y");
    const QByteArray escaped = "x\\x1b[2J\\xc2\\x85\\xe2\\x80\\xae";
    const struct {
        const char* what;
        QStringList args;
        QByteArray logged; // a part of one record
    } cases[] = {
        {"a refused argument", {QStringLiteral("delUser"), hostile},
         "WRAPPER: " + ToolHost::tool().toUtf8() + " delUser " + escaped + "\\nERROR - y"},
        {"a receipt's entry", {QStringLiteral("pkgDelete"), QStringLiteral("org.macports.popt")},
         "FILE:/opt/vtest/" + escaped},
    };
    ToolHost host;
    host.writeReceipt(QStringLiteral("org.macports.popt"),
                      {QStringLiteral("opt"), QStringLiteral("opt/vtest"), QStringLiteral("opt/vtest/") + hostile});
    const test_support::SyslogCatcher catcher;
    ASSERT_TRUE(catcher.isReady());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);

        const QList<QByteArray> records = catcher.recordsOf(toolRun(host, c.args));

        const QByteArray all = records.join("\n--\n");
        EXPECT_TRUE(std::ranges::any_of(records, [&](const QByteArray& record) { return record.contains(c.logged); }))
            << platform::escapedText(all.toStdString());
        for (const QByteArray& record : records)
            EXPECT_TRUE(test_support::holdsNothingToEscape(record)) << platform::escapedText(record.toStdString());
    }
}

} // namespace
