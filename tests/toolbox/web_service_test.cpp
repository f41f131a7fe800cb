// Which addresses of the web service are trusted with what reaches root unchecked: only those whose
// answers nobody on the network path can change.
#include "toolbox/web_service.h"

#include "platform/loopback_http_server.h"
#include "platform/scoped_env.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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
        // Numbers in the forms the HTTP layer reads as 127.0.0.1 or ::1.
        {"http://0x7f000001:8080/x", true},
        {"http://2130706433/x", true},
        {"http://127.1/x", true},
        {"http://0177.0.0.1/x", true},
        {"http://[0:0:0:0:0:0:0:1]/x", true},
        {"http://0x7f000001.example.org/x", false},
        {"http://3221225991/x", false},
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

// A listener standing in for the proxy of the session: it answers nothing and tells whether anything
// connected to it (a connection waits in its queue until accepted).
class ProxyListener {
public:
    ProxyListener()
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) == 0 && ::listen(fd_, 16) == 0
            && ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            url_ = "http://127.0.0.1:" + QByteArray::number(ntohs(address.sin_port));
    }
    ~ProxyListener() { ::close(fd_); }

    const QByteArray& url() const { return url_; }
    bool reached() const
    {
        const int connection = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0)
            ::close(connection);
        return connection >= 0;
    }

private:
    int fd_ = -1;
    QByteArray url_;
};

// A loopback address, in every form the HTTP layer reads as one, is fetched past the proxy the session
// names: a proxy is another machine, and would answer for this one. The service's own answer arrives.
TEST(WebService, ALoopbackAddressIsFetchedPastEveryProxy)
{
    const ProxyListener proxy;
    ASSERT_FALSE(proxy.url().isEmpty());
    const ScopedEnv noProxy("no_proxy", nullptr);
    const ScopedEnv noProxyUpper("NO_PROXY", nullptr);
    const struct {
        const char* host; // as the address writes it
        const char* bound; // where the service listens
    } cases[] = {{"127.0.0.2", "127.0.0.2"}, {"[::1]", "::1"}, {"0x7f000001", "127.0.0.1"},
                 {"2130706433", "127.0.0.1"}, {"127.1", "127.0.0.1"}};
    for (const auto& c : cases) {
        platform_test::LoopbackHttpServer service(c.bound);
        ASSERT_GT(service.port(), 0) << c.bound;
        service.server.Get("/Velmo/api.php", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("0123456789abcdef0123456789abcdef", "text/plain");
        });
        service.start();
        const QString address = QStringLiteral("http://%1:%2/Velmo/api.php?get=installerMD5")
                                    .arg(QLatin1String(c.host)).arg(service.port());
        EXPECT_TRUE(webService::isProtectedAddress(address)) << c.host;
        for (const char* variable : {"http_proxy", "HTTP_PROXY", "ALL_PROXY", "all_proxy"}) {
            const ScopedEnv viaProxy(variable, proxy.url().constData());
            EXPECT_EQ(webService::fetchDocument(address, "test", 10), "0123456789abcdef0123456789abcdef")
                << c.host << " with " << variable;
            EXPECT_FALSE(proxy.reached()) << c.host << " went to the proxy named by " << variable;
        }
    }
}

} // namespace
