/*
 * Runs HttpSocket against servers on the loopback interface and checks its blocking get(), its
 * getToFile() download, their limits, and the loading of libcurl. The fixture registers one route
 * for each server behaviour, while RawHttpServer sends replies whose headers a test spells out
 * itself. get() hands back its result directly; getToFile() reports through signals, so those
 * tests connect their handlers first, start the download and then run the event loop until an
 * outcome arrives. Route handlers run on server threads, so the headers they record are guarded by
 * seenMutex, and routes that hold back their answer wait for http.release().
 */
#include "platform/http_socket.h"
#include "platform/curl_library.h"

#include "event_loop_wait.h"
#include "loopback_http_server.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <curl/curl.h>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using platform::HttpResponse;
using platform::HttpSocket;
using platform_test::LoopbackHttpServer;
using platform_test::runEventLoopUntil;

namespace {

// Builds the text 0,1,2,... and cuts it to size: for size 5 the loop stops at "0,1,2," with six
// bytes, and truncation leaves "0,1,2". Since the content changes along its length, a lost,
// repeated or swapped block shows in a comparison, which a uniform fill would hide.
QByteArray patternOfSize(int size)
{
    QByteArray data;
    data.reserve(size);
    for (int i = 0; data.size() < size; ++i)
        data += QByteArray::number(i) + ',';
    data.truncate(size);
    return data;
}

// Writes one byte of the body every `gapMs`, `count` times: a slow but living transfer.
void drip(httplib::Response& res, int count, int gapMs)
{
    res.set_chunked_content_provider("text/plain", [count, gapMs](size_t offset, httplib::DataSink& sink) {
        // The offset is the number of body bytes sent so far, and each call sends one, so it also
        // counts the calls. With count 4 and a gap of 300 ms, four calls write a byte after a
        // pause, about 1.2 seconds in all, and the fifth ends the body.
        if (offset >= static_cast<size_t>(count)) {
            sink.done();
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
        return sink.write("x", 1);
    });
}

// Writes blocks of 64 KiB until the client goes away: a body without end, with no length announced,
// or with `announced` as its Content-Length.
void flood(httplib::Response& res, std::optional<size_t> announced = std::nullopt)
{
    const auto provider = [](size_t, httplib::DataSink& sink) {
        static const std::string block(64 * 1024, 'z');
        // The result of the write is passed on as the provider's own, so a failed write to a
        // client that has gone ends the flood.
        return sink.write(block.data(), block.size());
    };
    if (announced)
        res.set_content_provider(*announced, "application/octet-stream",
                                 [provider](size_t offset, size_t, httplib::DataSink& sink) { return provider(offset, sink); });
    else
        res.set_chunked_content_provider("application/octet-stream", provider);
}

// Answers every connection with the same bytes, written as they are (headers the test chose), then
// holds the connection until the client closes it or the server ends.
class RawHttpServer {
public:
    explicit RawHttpServer(QByteArray reply) : reply_(std::move(reply))
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The port stays zero, which asks the system for any free one; getsockname() below reads
        // back which it gave.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 4);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Started last, because serve() uses the listener. The socket already listens by now, so a
        // client that connects before the thread reaches accept() waits in the queue.
        thread_ = std::thread([this] { serve(); });
    }
    // The order matters. The flag ends the wait on an open connection, and the shutdown wakes a
    // thread blocked in accept(). The listener is closed after the join, so its descriptor number
    // can't be reused while the thread may still pass it to accept().
    ~RawHttpServer()
    {
        stopping_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/image").arg(port_); }

private:
    void serve()
    {
        // Serves one connection at a time. The request is read once and not examined, so any path
        // gets the same reply.
        for (;;) {
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0)
                return; // the listener was shut down
            char request[4096];
            (void)::recv(client, request, sizeof request, 0);
            (void)::send(client, reply_.constData(), reply_.size(), MSG_NOSIGNAL);
            // Until the client closes (or a second has passed ten times over while the server ends).
            for (int waited = 0; waited < 100 && !stopping_; ++waited) {
                pollfd fd{client, POLLIN, 0};
                // A result of 0 from recv() means that the client closed, a negative one an error;
                // further request bytes are dropped and the wait goes on. Each round lasts at most
                // 100 ms, so 100 rounds bound the wait at about ten seconds.
                if (::poll(&fd, 1, 100) > 0 && ::recv(client, request, sizeof request, 0) <= 0)
                    break;
            }
            ::close(client);
        }
    }

    QByteArray reply_;
    int listener_ = -1;
    int port_ = 0;
    // Written by the thread that destroys the server and read by the serving thread, hence atomic.
    std::atomic<bool> stopping_ = false;
    std::thread thread_;
};

class HttpSocketTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& s = http.server;
        s.Get("/hello", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(seenMutex);
            // get_header_value() gives an empty string for a missing header too, so has_header()
            // is asked first; the optional keeps "not sent" apart from "sent empty".
            seenUserAgent = req.has_header("User-Agent") ? std::optional(req.get_header_value("User-Agent"))
                                                         : std::nullopt;
            seenInjected = req.has_header("X-Injected");
            res.set_content("hello body", "text/plain");
        });
        s.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
        s.Get("/error-page", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("server trouble", "text/plain");
        });
        // The body is handed over whole, so its size goes out as Content-Length. The download
        // tests rely on that for the total they expect in progress reports.
        s.Get("/big", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(big.constData(), big.size(), "application/octet-stream");
        });
        s.Get("/drip", [](const httplib::Request&, httplib::Response& res) { drip(res, 4, 300); });
        // Never silent for long, never complete (until the client has gone, or five minutes).
        s.Get("/drip-forever", [](const httplib::Request&, httplib::Response& res) { drip(res, 3000, 100); });
        s.Get("/endless", [](const httplib::Request&, httplib::Response& res) { flood(res); });
        s.Get("/huge-announced", [](const httplib::Request&, httplib::Response& res) {
            // Announces 10 GiB. The cast has to come before the shift, because 10 times 2^30 does
            // not fit into a 32-bit int.
            flood(res, size_t(10) << 30);
        });
        s.Get("/at-body-limit", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(HttpSocket::kDefaultBodyLimit, 'a'), "text/plain");
        });
        s.Get("/silent", [this](const httplib::Request&, httplib::Response& res) {
            http.waitForRelease();
            res.set_content("late", "text/plain");
        });
        s.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [this](size_t offset, httplib::DataSink& sink) {
                // The first call sends seven bytes; the next one has offset 7 and blocks until the
                // release, so the client sees a body that began and then fell silent.
                if (offset == 0)
                    return sink.write("partial", 7);
                http.waitForRelease();
                sink.done();
                return true;
            });
        });
        // The routes and the data they serve are complete before the server starts to answer.
        http.start();
    }

    QString url(const std::string& path) const { return QString::fromStdString(http.url(path)); }

    // Returns a copy made under the lock, because the route handler writes the value on a server
    // thread.
    std::optional<std::string> userAgentSeen()
    {
        std::lock_guard lock(seenMutex);
        return seenUserAgent;
    }

    // A port nothing listens on: one the system handed out to a socket that is then closed.
    static QString refusedUrl()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(fd);
        return QStringLiteral("http://127.0.0.1:%1/hello").arg(ntohs(address.sin_port));
    }

    // Read by server threads without a lock, which works because it is const and filled before
    // SetUp() starts the server.
    const QByteArray big = patternOfSize(1024 * 1024);
    LoopbackHttpServer http;
    std::mutex seenMutex;
    std::optional<std::string> seenUserAgent;
    bool seenInjected = false;
};

} // namespace

TEST_F(HttpSocketTest, GetReturnsTheBodyAndStatus)
{
    struct Case {
        const char* path;
        int status;
        QByteArray body;
        bool succeeded;
    };
    // An HTTP error status is not a transfer error: the 500 answer keeps its status and body with
    // errorCode 0, and only succeeded() turns false. The redirect reports the status and body of
    // the page it leads to.
    const Case cases[] = {
        {"/hello", 200, "hello body", true},
        {"/redirect", 200, "hello body", true},
        {"/error-page", 500, "server trouble", false},
        {"/missing", 404, "", false},
    };
    // One socket makes all the requests in turn, so a status or body left over from the previous
    // answer would show.
    HttpSocket socket;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const HttpResponse response = socket.get(url(c.path), 40);
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(response.body, c.body);
        EXPECT_EQ(response.errorCode, 0);
        EXPECT_EQ(response.succeeded(), c.succeeded);
    }
}

TEST_F(HttpSocketTest, SendsTheUserAgentOnlyWhenSet)
{
    HttpSocket plain;
    ASSERT_TRUE(plain.get(url("/hello"), 40).succeeded());
    EXPECT_EQ(userAgentSeen(), std::nullopt);

    HttpSocket socket;
    socket.setRequestHeader("User-Agent", "first");
    // Header names are compared without regard to case, so this replaces the value set above
    // instead of adding a second header.
    socket.setRequestHeader("user-agent", "Velmo/1.2 (3-0)(Macintosh; 10.6.8)");
    ASSERT_TRUE(socket.get(url("/hello"), 40).succeeded());
    EXPECT_EQ(userAgentSeen(), "Velmo/1.2 (3-0)(Macintosh; 10.6.8)");

    // The carriage return and line feed are dropped and the rest is joined, which gives the single
    // value "VelmoX-Injected: 1".
    socket.setRequestHeader("User-Agent", "Velmo\r\nX-Injected: 1");
    ASSERT_TRUE(socket.get(url("/hello"), 40).succeeded());
    EXPECT_EQ(userAgentSeen(), "VelmoX-Injected: 1");
    // Taken only after userAgentSeen() has returned, since that call locks the same mutex and a
    // std::mutex can't be locked twice by one thread.
    std::lock_guard lock(seenMutex);
    EXPECT_FALSE(seenInjected) << "a line break in a value must not start a header of its own";
}

TEST_F(HttpSocketTest, FailureGivesAnEmptyAnswer)
{
    HttpSocket socket;
    // The three addresses fail in different ways: a refused connection, a scheme other than http,
    // and no address at all. The middle one also shows that get() does not read local files.
    for (const QString& address : {refusedUrl(), QStringLiteral("file:///etc/passwd"), QString()}) {
        SCOPED_TRACE(address.toStdString());
        const HttpResponse response = socket.get(address, 40);
        EXPECT_NE(response.errorCode, 0);
        EXPECT_FALSE(response.errorText.isEmpty());
        EXPECT_TRUE(response.body.isEmpty());
        EXPECT_FALSE(response.succeeded());
    }
}

TEST_F(HttpSocketTest, TimeLimitEndsTheWholeRequestHoweverTheDataIsPaced)
{
    HttpSocket socket;
    // A byte every 100 ms: never silent for as long as the limit, and never complete.
    const HttpResponse dripping = socket.get(url("/drip-forever"), 1);
    // With a limit of one second and a byte every 100 ms, around ten of the 3000 bytes can arrive;
    // they are discarded, not returned as a short body.
    EXPECT_EQ(dripping.errorCode, CURLE_OPERATION_TIMEDOUT) << dripping.errorText.toStdString();
    EXPECT_TRUE(dripping.body.isEmpty()) << "a cut-off answer is no answer";

    const HttpResponse stalled = socket.get(url("/stall"), 1);
    EXPECT_EQ(stalled.errorCode, CURLE_OPERATION_TIMEDOUT);
    EXPECT_TRUE(stalled.body.isEmpty());
    // Lets the /stall handler, still blocked on the server's side, finish.
    http.release();
}

TEST_F(HttpSocketTest, BodyOverItsLimitIsRefused)
{
    struct Case {
        const char* path;
        qint64 limit;
        int code;
    };
    // The limit is inclusive: the 1048576 bytes of /big pass with a limit of that size and fail
    // with 1048575. The two floods cover a body without an announced length and one whose length
    // is already too large in its header.
    const Case cases[] = {
        {"/at-body-limit", HttpSocket::kDefaultBodyLimit, 0},
        {"/endless", HttpSocket::kDefaultBodyLimit, CURLE_FILESIZE_EXCEEDED},
        {"/huge-announced", HttpSocket::kDefaultBodyLimit, CURLE_FILESIZE_EXCEEDED},
        {"/big", big.size(), 0},
        {"/big", big.size() - 1, CURLE_FILESIZE_EXCEEDED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.limit));
        HttpSocket socket;
        // Rows with the default limit leave the setter uncalled, so they test the value a new
        // socket starts with.
        if (c.limit != HttpSocket::kDefaultBodyLimit)
            socket.setBodyLimit(c.limit);
        const HttpResponse response = socket.get(url(c.path), 40);
        EXPECT_EQ(response.errorCode, c.code) << response.errorText.toStdString();
        if (c.code == 0)
            EXPECT_EQ(response.body.size(), c.limit);
        else
            EXPECT_TRUE(response.body.isEmpty());
    }
}

TEST_F(HttpSocketTest, GetProcessesNoEventsWhileItWaits)
{
    bool eventProcessed = false;
    // A zero timer fires as soon as events are processed. /drip keeps get() busy for over a
    // second, so a flag still false afterwards shows that no loop ran meanwhile; the last check
    // shows that the timer was pending all along.
    QTimer::singleShot(0, [&] { eventProcessed = true; });
    HttpSocket socket;
    ASSERT_TRUE(socket.get(url("/drip"), 40).succeeded());
    EXPECT_FALSE(eventProcessed);
    EXPECT_TRUE(runEventLoopUntil([&] { return eventProcessed; }));
}

TEST_F(HttpSocketTest, DownloadWritesEveryBlockIntoTheFileItOpenedAtTheStart)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath("image.dmg");
    const QString cached = dir.filePath("cache/image.dmg");
    ASSERT_TRUE(QDir(dir.path()).mkdir("cache"));

    HttpSocket socket;
    socket.setRequestHeader("User-Agent", "downloader");
    QByteArray reported;
    qint64 lastReceived = 0;
    qint64 lastTotal = -1;
    bool ordered = true;
    int completions = 0;
    int completedStatus = 0;
    QString completedUrl, completedPath;
    QObject::connect(&socket, &HttpSocket::receiveProgress, [&](qint64 received, qint64 total, const QByteArray& data) {
        reported += data;
        // Each report must count exactly the bytes handed over so far and must exceed the one
        // before, so a report without new data would fail as well.
        ordered = ordered && received == reported.size() && received > lastReceived;
        lastReceived = received;
        lastTotal = total;
    });
    QObject::connect(&socket, &HttpSocket::error, [&](int code, const QString& message) {
        ADD_FAILURE() << code << " " << message.toStdString();
    });
    QObject::connect(&socket, &HttpSocket::downloadComplete, [&](const QString& u, int status, const QString& path) {
        ++completions;
        completedUrl = u;
        completedStatus = status;
        completedPath = path;
    });

    ASSERT_TRUE(socket.getToFile(url("/big"), target));
    ASSERT_TRUE(QFile::exists(target)) << "the file exists as soon as the download has started";
    EXPECT_TRUE(socket.isDownloading());
    EXPECT_FALSE(socket.getToFile(url("/hello"), dir.filePath("other"))) << "one download at a time";
    // Moving the file while it downloads keeps the download going into the moved file.
    ASSERT_TRUE(QFile::rename(target, cached));

    // The outcome is signalled from the event loop, so everything above, including the rename,
    // takes place while the download is still open.
    ASSERT_TRUE(runEventLoopUntil([&] { return completions > 0; }));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(socket.isDownloading());
    EXPECT_EQ(completedStatus, 200);
    EXPECT_EQ(completedUrl, url("/big"));
    // The signal gives the path as it was passed in, not the place the file was moved to.
    EXPECT_EQ(completedPath, target);
    EXPECT_EQ(reported, big);
    EXPECT_TRUE(ordered);
    EXPECT_EQ(lastReceived, big.size());
    EXPECT_EQ(lastTotal, big.size());

    QFile file(cached);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), big);
    EXPECT_FALSE(QFile::exists(target));
    // The refused second download must not have created its target file.
    EXPECT_FALSE(QFile::exists(dir.filePath("other")));

    // The finished socket takes the next download, with its request header.
    bool again = false;
    // The first completion handler stays connected and will run again, so the second download gets
    // a flag of its own.
    QObject::connect(&socket, &HttpSocket::downloadComplete, [&] { again = true; });
    ASSERT_TRUE(socket.getToFile(url("/hello"), dir.filePath("hello.txt")));
    ASSERT_TRUE(runEventLoopUntil([&] { return again; }));
    EXPECT_EQ(userAgentSeen(), "downloader");
}

TEST_F(HttpSocketTest, BlockHandlerTakesEveryBlockAsItIsWrittenAndTheReportsCarryOnlyCounts)
{
    QTemporaryDir dir;
    HttpSocket socket;
    QByteArray handed;
    QByteArray reportedData;
    qint64 lastReceived = 0;
    bool completed = false;
    // With a block handler set, the data goes there and the progress signal carries an empty
    // array, so a large download is not handed over twice.
    socket.setBlockHandler([&](QByteArrayView block) { handed.append(block); });
    QObject::connect(&socket, &HttpSocket::receiveProgress, [&](qint64 received, qint64, const QByteArray& data) {
        reportedData += data;
        // Holds only if the handler runs before the signal for the same bytes; a listener may
        // therefore rely on having the blocks that a report counts.
        EXPECT_EQ(received, handed.size()) << "a report follows the blocks it counts";
        lastReceived = received;
    });
    QObject::connect(&socket, &HttpSocket::downloadComplete, [&] { completed = true; });
    ASSERT_TRUE(socket.getToFile(url("/big"), dir.filePath("image.dmg")));
    ASSERT_TRUE(runEventLoopUntil([&] { return completed; }));
    EXPECT_EQ(handed, big);
    EXPECT_TRUE(reportedData.isEmpty());
    EXPECT_EQ(lastReceived, big.size());
}

TEST_F(HttpSocketTest, DownloadFailuresAreReportedAsErrors)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* name;
        QString address;
        QString target;
        bool starts;
        int code;
    };
    // A target that can't be opened is known at once, so getToFile() returns false, yet the error
    // signal still comes. A refused connection or a wrong scheme shows up only in the transfer, so
    // there the start succeeds and the signal alone tells of the failure.
    const Case cases[] = {
        {"nothing listens", refusedUrl(), dir.filePath("a"), true, CURLE_COULDNT_CONNECT},
        {"target folder missing", url("/hello"), dir.filePath("missing/a"), false, CURLE_WRITE_ERROR},
        {"not an http address", "file:///etc/passwd", dir.filePath("b"), true, CURLE_UNSUPPORTED_PROTOCOL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpSocket socket;
        std::optional<int> errorCode;
        bool completed = false;
        // Connected before the start, so an error is caught whether it is signalled during
        // getToFile() or later from the event loop.
        QObject::connect(&socket, &HttpSocket::error, [&](int code, const QString&) { errorCode = code; });
        QObject::connect(&socket, &HttpSocket::downloadComplete, [&] { completed = true; });
        EXPECT_EQ(socket.getToFile(c.address, c.target), c.starts);
        ASSERT_TRUE(runEventLoopUntil([&] { return errorCode.has_value(); }));
        EXPECT_EQ(*errorCode, c.code);
        EXPECT_FALSE(completed);
        EXPECT_FALSE(socket.isDownloading());
    }
}

TEST_F(HttpSocketTest, DownloadFailsOnceNoDataArrivedForItsStallLimit)
{
    QTemporaryDir dir;
    const char* paths[] = {"/silent", "/stall"}; // nothing at all; a first piece, then nothing
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        HttpSocket socket;
        socket.setStallLimit(300);
        std::optional<int> errorCode;
        QString message;
        bool completed = false;
        QObject::connect(&socket, &HttpSocket::error, [&](int code, const QString& text) {
            errorCode = code;
            message = text;
        });
        QObject::connect(&socket, &HttpSocket::downloadComplete, [&] { completed = true; });
        ASSERT_TRUE(socket.getToFile(url(path), dir.filePath("image")));
        ASSERT_TRUE(runEventLoopUntil([&] { return errorCode.has_value() || completed; }));
        EXPECT_EQ(errorCode, CURLE_OPERATION_TIMEDOUT);
        // The limit is set in milliseconds and reported in seconds: 300 becomes 0.3.
        EXPECT_EQ(message, "no data received for 0.3 seconds");
        EXPECT_FALSE(socket.isDownloading());
    }
    http.release();

    // A slow download that keeps delivering is not cut off, however long it takes in total.
    HttpSocket socket;
    // The bytes of /drip come 300 ms apart, a tenth of this limit, which leaves room for a slow
    // machine.
    socket.setStallLimit(3000);
    bool completed = false;
    QObject::connect(&socket, &HttpSocket::error, [&](int, const QString& text) { ADD_FAILURE() << text.toStdString(); });
    QObject::connect(&socket, &HttpSocket::downloadComplete, [&] { completed = true; });
    ASSERT_TRUE(socket.getToFile(url("/drip"), dir.filePath("slow")));
    // The wait also ends when the download stops without completing, so a failure is reported
    // right away instead of after the full time limit.
    ASSERT_TRUE(runEventLoopUntil([&] { return completed || !socket.isDownloading(); }));
    EXPECT_TRUE(completed);
}

TEST_F(HttpSocketTest, DownloadFailsOnceItsBodyPassesTheAnnouncedLengthOrTheBound)
{
    QTemporaryDir dir;
    const QByteArray excess(100000, 'x');
    // The size line of a chunk is hexadecimal, so 100000 is written as 186a0; the chunk of size 0
    // ends the body. The reply claims a length of 1000 as well, which the chunk exceeds a
    // hundredfold.
    RawHttpServer chunkedOverLength("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nTransfer-Encoding: chunked\r\n\r\n"
                                    + QByteArray::number(excess.size(), 16) + "\r\n" + excess + "\r\n0\r\n\r\n");
    // Without chunked coding the announced length ends the body, so the download completes with
    // 1000 bytes and the surplus is ignored.
    RawHttpServer plainOverLength("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + excess);
    struct Case {
        const char* name;
        QString address;
        qint64 bound;
        int code;         // 0: the download completes
        qint64 fileSize;  // at most this much written
    };
    const Case cases[] = {
        {"no length, no end", url("/endless"), 1024 * 1024, CURLE_FILESIZE_EXCEEDED, 1024 * 1024},
        {"announced over the bound", url("/huge-announced"), HttpSocket::kDefaultDownloadLimit, CURLE_FILESIZE_EXCEEDED, 0},
        {"chunked body past its announced length", chunkedOverLength.url(), HttpSocket::kDefaultDownloadLimit,
         CURLE_FILESIZE_EXCEEDED, 1000},
        // Bytes after the announced length are no part of the body: they are never written.
        {"bytes after the announced length", plainOverLength.url(), HttpSocket::kDefaultDownloadLimit, 0, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpSocket socket;
        if (c.bound != HttpSocket::kDefaultDownloadLimit)
            socket.setDownloadLimit(c.bound);
        std::optional<int> errorCode;
        bool completed = false;
        QObject::connect(&socket, &HttpSocket::error, [&](int code, const QString&) { errorCode = code; });
        QObject::connect(&socket, &HttpSocket::downloadComplete, [&] { completed = true; });
        // Each row writes to a file named after itself, so a size left by an earlier row can't
        // satisfy the check.
        const QString target = dir.filePath(c.name);
        ASSERT_TRUE(socket.getToFile(c.address, target));
        ASSERT_TRUE(runEventLoopUntil([&] { return errorCode.has_value() || completed; }));
        if (c.code == 0) {
            EXPECT_TRUE(completed);
            EXPECT_EQ(QFileInfo(target).size(), c.fileSize);
        } else {
            EXPECT_EQ(errorCode, c.code);
            // Only an upper bound is checked, because how much was written before the refusal
            // depends on how the data arrived. QFileInfo gives 0 for a missing file, so the row
            // with size 0 passes whether an empty file is left or none.
            EXPECT_LE(QFileInfo(target).size(), c.fileSize);
        }
    }
}

TEST_F(HttpSocketTest, SocketDeletedDuringItsDownloadKeepsWhatArrived)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath("partial");
    auto* socket = new HttpSocket;
    bool deleted = false;
    QObject::connect(socket, &QObject::destroyed, [&] { deleted = true; });
    // Deletes the sender inside its own signal, at the first report. After emitting, HttpSocket
    // must therefore not touch its members unless it knows that it still exists.
    QObject::connect(socket, &HttpSocket::receiveProgress, [&] { delete socket; });
    ASSERT_TRUE(socket->getToFile(url("/drip"), target));
    ASSERT_TRUE(runEventLoopUntil([&] { return deleted; }));

    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The block is written before it is reported, so the one byte that arrived before the deletion
    // is in the file; the next would have come 300 ms later.
    EXPECT_EQ(file.readAll(), "x");
}

// Runs as a program of its own (CurlLibrary.TheApplicationsEndWaitsForTheOpening): the opening is
// held up well past the application's end, and the exit that follows checks it is over.
TEST(CurlLibraryAtTheEnd, Child)
{
    if (!qEnvironmentVariableIsSet("VELMO_TEST_CURL_CHILD"))
        GTEST_SKIP() << "runs only as the program started by CurlLibrary.TheApplicationsEndWaitsForTheOpening";
    // With RTLD_NOLOAD, dlopen() returns a handle only for a library that is already loaded. It
    // must be absent here, or the check at exit would succeed without any opening having taken
    // place.
    ASSERT_EQ(::dlopen("libcurl.so.4", RTLD_LAZY | RTLD_NOLOAD), nullptr);
    // The hook has to be in place before the background opening starts. Its half second makes sure
    // that the test ends while the opening is still under way.
    platform::setCurlOpeningHookForTesting([] { std::this_thread::sleep_for(std::chrono::milliseconds(500)); });
    platform::prepareHttpInBackground();
    // Runs once the program's exit has begun. If the library is still not loaded then, the
    // application's end did not wait, and code 3 tells the parent so. std::_Exit() is used because
    // calling exit() again from such a handler is undefined.
    std::atexit([] {
        if (!::dlopen("libcurl.so.4", RTLD_LAZY | RTLD_NOLOAD))
            std::_Exit(3);
    });
}

// The exit of a program ended right after its start unloads the libraries the opening thread is
// loading and frees under it: the application's end waits for the opening first.
TEST(CurlLibrary, TheApplicationsEndWaitsForTheOpening)
{
    QProcess child;
    // The child keeps the parent's whole environment and gets the one extra variable that stops
    // its test from being skipped.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELMO_TEST_CURL_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    // Starts this same test program again, with a filter that leaves a single test to run.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=CurlLibraryAtTheEnd.Child")});
    ASSERT_TRUE(child.waitForFinished(30000));
    const QByteArray out = child.readAllStandardOutput();
    // A skipped test, or a filter that matches nothing, would also exit with code 0 but report 0
    // tests passed, so the count in the output is checked too.
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << "the opening was still under way when the program's exit began";
}

TEST(CurlLibrary, OpensOnceWhicheverThreadAsksFirst)
{
    // The start readies the library on a thread of its own while requests may already be made.
    const platform::CurlLibrary* seen[4] = {};
    std::thread threads[4];
    // Each thread writes only its own slot, so the array needs no lock. The index is captured by
    // value because the loop goes on changing it.
    for (int i = 0; i < 4; ++i)
        threads[i] = std::thread([&seen, i] { seen[i] = &platform::curlLibrary(); });
    platform::prepareHttpInBackground();
    // The slots may be read only after the joins, which make the threads' writes visible here.
    for (std::thread& t : threads)
        t.join();
    for (const platform::CurlLibrary* library : seen)
        EXPECT_EQ(library, &platform::curlLibrary());
    EXPECT_TRUE(platform::curlLibrary().usable);
}
