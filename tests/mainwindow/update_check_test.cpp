/*
 * Checks the decision whether an update is announced, with no window and no network. The pieces
 * are tried alone first: comparing two version texts, reading the version out of a JSON document
 * and building the User-Agent text. Then updateIsAnnounced is run as a whole over a request
 * function that returns a canned body. Last, the addresses are built on the base that
 * makerServiceBase takes from VELMO_SERVICE_URL.
 */
#include "mainwindow/update_check.h"

#include "toolbox/identity.h"
#include "toolbox/web_service.h"
#include "platform/system_version.h"
#include "toolbox/utils_module.h"
#include "platform/scoped_env.h"

#include <gtest/gtest.h>

using namespace mainwindow;

TEST(UpdateCheck, ComparesVersionsPartByPartInOrderOfSignificance)
{
    struct Case {
        const char* announced;
        const char* running;
        bool newer;
    };
    // The first part that differs decides: 1.1.5 against 1.2.0 is settled at 1 < 2, and the 5 is
    // not weighed. A missing part counts as 0, so 1.2 equals 1.2.0 and is not newer. Letters give
    // no lead: abc does not beat 0.0.1, nor 1.2.0beta 1.2.0.
    const Case cases[] = {
        {"1.2.1", "1.2.0", true},
        {"1.2.0", "1.2.0", false},
        {"1.2", "1.2.0", false},
        {"2.0", "1.9.3", true},
        {"1.1.5", "1.2.0", false}, // a lower minor part wins over a higher third part
        {"1.9.9", "2.0.0", false},
        {"1.10.0", "1.9.9", true}, // numbers, not texts
        {"abc", "0.0.1", false},
        {"3", "2.9.9", true},
        {"1.2.0beta", "1.2.0", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isNewerVersion(QString::fromLatin1(c.announced), QString::fromLatin1(c.running)), c.newer)
            << c.announced << " against " << c.running;
}

TEST(UpdateCheck, ReadsTheAnnouncedVersionFromTheDocument)
{
    EXPECT_EQ(announcedVersion(QStringLiteral(R"({"version":"1.4.2","date":"x"})")), QStringLiteral("1.4.2"));
    // The version may also be a bare JSON number, which comes back as its text.
    EXPECT_EQ(announcedVersion(QStringLiteral(R"({"version":2})")), QStringLiteral("2"));
    EXPECT_EQ(announcedVersion(QStringLiteral(R"({"other":"1"})")), std::nullopt);
    EXPECT_EQ(announcedVersion(QStringLiteral("<html>not found</html>")), std::nullopt);
    EXPECT_EQ(announcedVersion(QStringLiteral(R"(["1.2.3"])")), std::nullopt);
}

TEST(UpdateCheck, UserAgentHasNoBlankBeforeTheParenthesis)
{
    EXPECT_EQ(webService::userAgent(), QStringLiteral("Velmo/") + UtilsModule::AppVersion_Long() +
                                           QStringLiteral("(Macintosh; ") + platform::systemVersionText() +
                                           QStringLiteral(")"));
}

TEST(UpdateCheck, AnEmptyOrMalformedAnswerAnnouncesNothing)
{
    const QString running = QStringLiteral("1.2.0");
    // Builds a request function that ignores its three arguments and returns the given body. The
    // body is captured by copy, because the parameter is gone once this lambda has returned.
    const auto answer = [](QString body) {
        return [body](const QString&, const QString&, int) { return body; };
    };
    EXPECT_FALSE(updateIsAnnounced(answer(QString()), QStringLiteral("http://h"), QString(), running));
    EXPECT_FALSE(updateIsAnnounced(answer(QStringLiteral("{version")), QStringLiteral("http://h"), QString(), running));
    EXPECT_FALSE(updateIsAnnounced(answer(QStringLiteral(R"({"version":"1.2.0"})")), QStringLiteral("http://h"),
                                   QString(), running));
    EXPECT_TRUE(updateIsAnnounced(answer(QStringLiteral(R"({"version":"1.3.0"})")), QStringLiteral("http://h"),
                                  QString(), running));
}

// The version document and the update page lie on the one service the rest of the program asks.
TEST(UpdateCheck, AsksTheServiceTheRestOfTheProgramAsks)
{
    struct Case {
        const char* name;
        const char* environment; // VELMO_SERVICE_URL, or nullptr for none
        QString base;
    };
    const Case cases[] = {
        {"unset: the maker's host", nullptr, "https://" + identity::makerHost()},
        {"set, trailing slashes dropped", "http://127.0.0.1:8080//", "http://127.0.0.1:8080"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv service("VELMO_SERVICE_URL", c.environment);
        // Read only after the variable is set for this pass. Were the two trailing slashes kept,
        // the document address would hold three in a row.
        EXPECT_EQ(makerServiceBase(), c.base);
        EXPECT_EQ(versionDocumentUrl(makerServiceBase()), c.base + "/Velmo/VelmoVersion.json");
    }
}
