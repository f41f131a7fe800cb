// The update check at the end of the window's Open event, against the version document
// of a web service on loopback.
#include "support/main_window_fixture.h"

#include "mainwindow/update_check.h"
#include "platform/label.h"
#include "platform/system_version.h"
#include "toolbox/linking_static_text.h"
#include "toolbox/utils_module.h"

#include "platform/loopback_http_server.h"

#include <mutex>

using namespace window_test;

namespace {

class MainWindowUpdateTest : public MainWindowTest {
protected:
    // Serves the version document with the given status and body, recording each request.
    void serve(int status, const std::string& body)
    {
        server.server.Get("/Velmo/VelmoVersion.json", [this, status, body](const httplib::Request& request,
                                                                           httplib::Response& response) {
            {
                std::lock_guard lock(mutex);
                paths << QString::fromStdString(request.path);
                userAgents << QString::fromStdString(request.get_header_value("User-Agent"));
            }
            response.status = status;
            response.set_content(body, "application/json");
        });
        server.start();
        qputenv("VELMO_SERVICE_URL", QByteArray::fromStdString(server.url("")));
    }

    // Opens the window as version 1.2.0 and tells whether the update link took the Donate label's place.
    bool linkShown()
    {
        build();
        app->setVersion({1, 2, 0, 3, 0});
        open();
        EXPECT_NE(main->donateLabel->isHidden(), main->updateLabel->isHidden());
        return !main->updateLabel->isHidden();
    }

    platform_test::LoopbackHttpServer server;
    std::mutex mutex;
    QStringList paths;
    QStringList userAgents;
};

} // namespace

TEST_F(MainWindowUpdateTest, NewerVersionShowsTheLinkInPlaceOfDonate)
{
    serve(200, R"({"version":"1.2.1"})");
    EXPECT_TRUE(linkShown());
    EXPECT_TRUE(main->donateLabel->isHidden());
    EXPECT_TRUE(main->updateLabel->isVisible());
    // One request, at the document's path, with the program's User-Agent.
    std::lock_guard lock(mutex);
    EXPECT_EQ(paths, QStringList({"/Velmo/VelmoVersion.json"}));
    const QString expectedAgent = QStringLiteral("Velmo/") + UtilsModule::AppVersion_Long() +
                                  QStringLiteral("(Macintosh; ") + platform::systemVersionText() + QStringLiteral(")");
    EXPECT_EQ(userAgents, QStringList({expectedAgent}));
    EXPECT_TRUE(expectedAgent.contains(QStringLiteral(")(Macintosh; ")));
    // The link leads to the update address of the same service, set by the link's Open event.
    EXPECT_EQ(main->updateLabel->url,
              QString::fromStdString(server.url("/Velmo/api.php?get=getFile&q=Velmo")));
}

TEST_F(MainWindowUpdateTest, EqualVersionChangesNothing)
{
    serve(200, R"({"version":"1.2.0"})");
    EXPECT_FALSE(linkShown());
    EXPECT_TRUE(main->donateLabel->isVisible());
    std::lock_guard lock(mutex);
    EXPECT_EQ(paths.size(), 1);
}

namespace {

struct DocumentCase {
    const char* name;
    int status;
    const char* body;
    bool linkShown;
};

class MainWindowUpdateDocuments : public MainWindowUpdateTest, public ::testing::WithParamInterface<DocumentCase> {};

} // namespace

// Only a version ahead of the running 1.2.0, in order of significance, shows the link; a document that
// is no JSON, has no version or comes with an error status changes nothing.
TEST_P(MainWindowUpdateDocuments, LinkOnlyForANewerVersion)
{
    serve(GetParam().status, GetParam().body);
    EXPECT_EQ(linkShown(), GetParam().linkShown);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MainWindowUpdateDocuments,
    ::testing::Values(DocumentCase{"ShorterEqualVersion", 200, R"({"version":"1.2"})", false},
                      DocumentCase{"OlderVersionWithAHigherThirdPart", 200, R"({"version":"1.1.5"})", false},
                      DocumentCase{"NewerMajorVersion", 200, R"({"version":"2.0"})", true},
                      DocumentCase{"MalformedDocument", 200, "<html>1.9.9</html>", false},
                      DocumentCase{"DocumentWithoutVersion", 200, R"({"release":"9.9.9"})", false},
                      DocumentCase{"ErrorPage", 404, R"({"version":"9.9.9"})", false}),
    [](const ::testing::TestParamInfo<DocumentCase>& info) { return std::string(info.param.name); });

TEST_F(MainWindowUpdateTest, NoServiceChangesNothingAndShowsNothing)
{
    // The fixture's service address refuses connections.
    EXPECT_FALSE(linkShown());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(modalWindows.isEmpty());
}
