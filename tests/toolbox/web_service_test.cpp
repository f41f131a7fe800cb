// Which addresses of the web service are trusted with what reaches root unchecked: only those whose
// answers nobody on the network path can change.
#include "toolbox/web_service.h"

#include "platform/loopback_http_server.h"

#include <gtest/gtest.h>

namespace {

TEST(WebService, OnlyHttpsAndTheLoopbackAreProtectedRoads)
{
    const struct {
        const char* address;
        bool isProtected;
    } cases[] = {
        {"https://velmo.example.org", true},
        {"HTTPS://velmo.example.org/Velmo/api.php?get=installerMD5", true},
        {"http://127.0.0.1:8080", true},
        {"http://127.1.2.3/default.conf", true},
        {"http://[::1]:8080/x", true},
        {"http://velmo.example.org", false},
        {"http://192.0.2.7/default.conf", false},
        {"http://127.0.0.1.example.org/default.conf", false},
        {"http://localhost:8080", false},
        {"ftp://127.0.0.1/default.conf", false},
        // Another host behind the loopback's number, as some reader of addresses may take it.
        {"http://127.0.0.1@192.0.2.7/default.conf", false},
        {"http://192.0.2.7@127.0.0.1/default.conf", false},
        {"http://127.0.0.1\\@192.0.2.7/default.conf", false},
        {"http://192.0.2.7#@127.0.0.1/default.conf", false},
        {"http://127.0.0.1%2f@192.0.2.7/", false},
        {"https://", false},
        {"not an address", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(webService::isProtectedAddress(QString::fromLatin1(c.address)), c.isProtected) << c.address;
}

// A protected address that redirects to an open one gives nothing: the answer would come over the open
// road. "localhost" is open to the rule (a name, not a number), yet reaches the same test server.
TEST(WebService, ARedirectFromAProtectedAddressToAnOpenOneGivesNothing)
{
    platform_test::LoopbackHttpServer http;
    const std::string open = "http://localhost:" + std::to_string(http.port()) + "/document";
    http.server.Get("/document", [](const httplib::Request&, httplib::Response& res) { res.set_content("[global]", "text/plain"); });
    http.server.Get("/to-open", [&](const httplib::Request&, httplib::Response& res) { res.set_redirect(open); });
    http.server.Get("/to-protected", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/document"); });
    http.start();

    EXPECT_EQ(webService::fetchDocument(QString::fromStdString(http.url("/to-protected")), "test"), "[global]");
    EXPECT_EQ(webService::fetchDocument(QString::fromStdString(http.url("/to-open")), "test"), "");
    // An open address asked as such is no protected road, and is answered as before.
    EXPECT_EQ(webService::fetchDocument(QString::fromStdString(open), "test"), "[global]");
}

} // namespace
