// The maker's web service, standing in on loopback for one host root.
//   velmo-webservice [--root DIR] [--image FILE] [--port N] [--smb-port N] [--nmb-port N]
//                    [--log FILE] [--pid-file FILE] [--exit-with PID] [--SWITCH=VALUE]...
// Prints "VELMO_SERVICE_URL=http://127.0.0.1:PORT" and the Samba ports of its default smb.conf
// ("VELMO_SMB_PORT=N", "VELMO_NMB_PORT=N") once it listens. Answers /Velmo/api.php queries,
// /Velmo/VelmoVersion.json, the two launchd job files, the installer image and the default
// smb.conf; /_control?SWITCH=VALUE changes the switches of service_settings.h while it runs.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <mutex>
#include <thread>

#include <httplib.h>

#include "common/host_root.h"
#include "common/process_info.h"
#include "service_content.h"
#include "service_settings.h"

namespace fs = std::filesystem;
using namespace standins;

namespace {

// Zero and empty mean not given: main then binds any free port, picks the two Samba ports itself,
// looks for the image beside the executable and logs under the root. Without a pid file or a pid
// to watch, those steps are skipped.
struct Options {
    fs::path root = "/";
    fs::path image;
    fs::path log;
    fs::path pidFile;
    int port = 0;
    int smbPort = 0;
    int nmbPort = 0;
    pid_t exitWith = 0;
};

// A port on loopback that nothing uses right now.
int freePort(int type)
{
    const int fd = socket(AF_INET, type, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    // Binding to port 0 makes the system pick a number, which getsockname reads back. The socket
    // is closed again, so the port is not reserved; a failure gives 0.
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        close(fd);
    return port;
}

// Has md5sum read the file from standard input and keeps the first 32 characters of its output,
// the hex digest. The path sits between single quotes in a shell command, so a path holding one is
// refused. An unreadable file yields an empty string.
std::string md5Of(const fs::path& file)
{
    const std::string command = "md5sum < '" + file.string() + "' 2>/dev/null";
    if (file.string().find('\'') != std::string::npos)
        return {};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {};
    char digest[33] = {};
    const size_t got = std::fread(digest, 1, 32, pipe);
    pclose(pipe);
    return got == 32 ? std::string(digest, 32) : std::string();
}

// Appends one tab-separated line per request: UTC time, method, path, undecoded query and user
// agent. The server runs handlers on several threads, so the mutex keeps lines whole; the file is
// opened and closed for each line, so nothing waits in a buffer.
class RequestLog {
public:
    explicit RequestLog(fs::path file) : file_(std::move(file)) {}

    void write(const httplib::Request& request)
    {
        const auto question = request.target.find('?');
        const std::string query = question == std::string::npos ? "" : request.target.substr(question + 1);
        char stamp[32];
        const std::time_t now = std::time(nullptr);
        std::tm utc{};
        gmtime_r(&now, &utc);
        std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
        std::lock_guard lock(mutex_);
        std::ofstream out(file_, std::ios::app);
        out << stamp << '\t' << request.method << '\t' << request.path << '\t' << query << '\t'
            << request.get_header_value("User-Agent") << '\n';
    }

private:
    std::mutex mutex_;
    fs::path file_;
};

// Takes both --port=8080 and --port 8080. Options not known here go to the settings without their
// dashes, under the same names /_control uses. A value that is no number makes std::stoi throw,
// which main turns into exit code 2.
bool parseOptions(int argc, char** argv, Options& options, ServiceSettings& settings)
{
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        const auto equals = arg.find('=');
        // Splits at the first equals sign, so a value may contain more of them. Without one, the
        // next argument is consumed as the value, except after --wrong-md5, which stands alone.
        if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
            arg = arg.substr(0, equals);
        } else if (i + 1 < argc && arg != "--wrong-md5") {
            value = argv[++i];
        }
        if (arg == "--root")
            options.root = fs::absolute(value).lexically_normal();
        else if (arg == "--image")
            options.image = fs::absolute(value);
        else if (arg == "--log")
            options.log = fs::absolute(value);
        else if (arg == "--pid-file")
            options.pidFile = fs::absolute(value);
        else if (arg == "--port")
            options.port = std::stoi(value);
        else if (arg == "--smb-port")
            options.smbPort = std::stoi(value);
        else if (arg == "--nmb-port")
            options.nmbPort = std::stoi(value);
        else if (arg == "--exit-with")
            options.exitWith = std::stoi(value);
        else if (arg.rfind("--", 0) == 0) {
            std::string error;
            if (!settings.set(arg.substr(2), value, error)) {
                std::cerr << "velmo-webservice: " << error << "\n";
                return false;
            }
        } else {
            std::cerr << "velmo-webservice: unknown argument " << arg << "\n";
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // A client that hangs up in the middle of an answer could otherwise end the whole process
    // through SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    Options options;
    ServiceSettings settings(VELMO_DEFAULT_VERSION);
    try {
        if (!parseOptions(argc, argv, options, settings))
            return 2;
    } catch (const std::exception&) {
        std::cerr << "velmo-webservice: a port or pid needs a number\n";
        return 2;
    }
    if (options.image.empty()) {
        std::error_code ec;
        options.image = fs::read_symlink("/proc/self/exe", ec).parent_path() / SAMBA3_IMAGE_NAME;
    }
    if (options.log.empty())
        options.log = underRoot(options.root, "/private/var/log/velmo-webservice.log");
    if (options.smbPort == 0)
        options.smbPort = freePort(SOCK_STREAM);
    if (options.nmbPort == 0)
        options.nmbPort = freePort(SOCK_DGRAM);
    std::error_code ec;
    fs::create_directories(options.log.parent_path(), ec);

    const std::string imageName = options.image.filename().string();
    // Computed once, so installerMD5 describes the image as it was at start. A missing image is
    // only reported: the service still runs, and the image route answers 404 while the file is
    // absent.
    const std::string imageDigest = md5Of(options.image);
    if (imageDigest.empty())
        std::cerr << "velmo-webservice: no installer image at " << options.image << "\n";

    // The port is bound before the routes are set up because host.baseUrl needs the final number.
    // Requests are served only from listen_after_bind on.
    httplib::Server active;
    int listenPort = options.port;
    if (options.port == 0)
        listenPort = active.bind_to_any_port("127.0.0.1");
    else if (!active.bind_to_port("127.0.0.1", options.port))
        listenPort = -1;
    if (listenPort <= 0) {
        std::cerr << "velmo-webservice: cannot listen on loopback\n";
        return 1;
    }

    HostSetup host;
    host.root = options.root;
    host.baseUrl = "http://127.0.0.1:" + std::to_string(listenPort);
    host.smbPort = options.smbPort;
    host.nmbPort = options.nmbPort;
    RequestLog requestLog(options.log);

    // Applies the failure switches to one answer; true when the switch has answered already.
    auto switched = [&settings](const std::string& target, httplib::Response& response) {
        // One copy of the switches serves the whole decision, so a /_control call in between
        // cannot mix two states. The order counts: the delay comes first and also slows a failing
        // answer, and notFound wins over errorPage.
        const ServiceSwitches s = settings.current();
        if (s.applies(s.slow, target) && s.delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(s.delayMs));
        if (s.applies(s.notFound, target)) {
            response.status = 404;
            response.set_content("<html><body><h1>404 Not Found</h1></body></html>\n", "text/html");
            return true;
        }
        if (s.applies(s.errorPage, target)) {
            response.status = 200;
            response.set_content(errorPage(), "text/html");
            return true;
        }
        return false;
    };

    // The `get` parameter chooses the answer and is also the name the failure switches match.
    // Requests are logged first, so refused and failing ones appear too. getFile is handled apart,
    // as its page is built from `q`.
    active.Get("/Velmo/api.php", [&](const httplib::Request& request, httplib::Response& response) {
        requestLog.write(request);
        const std::string what = request.get_param_value("get");
        const std::string language = request.get_param_value("lang");
        if (what == "getFile") {
            if (!switched("getFile", response))
                response.set_content(updatePage(request.get_param_value("q")), "text/html");
            return;
        }
        // Unknown names get 400 before any switch applies. A name added here also needs a branch
        // below, otherwise it gets the final OK, as notifyDonation does.
        static const std::set<std::string> known = {"defaultConfig", "installURL", "installerMD5",
                                                    "getPage1", "getPage2", "notifyDonation"};
        if (!known.count(what)) {
            response.status = 400;
            response.set_content("unknown request\n", "text/plain");
            return;
        }
        if (switched(what, response))
            return;
        // installURL gives the configured address if there is one, else this service's own image
        // route; wrongDigest swaps the digest for 32 zeros, the length of a real one.
        if (what == "defaultConfig")
            response.set_content(host.baseUrl + "/Velmo/smb.conf", "text/plain");
        else if (what == "installURL")
            response.set_content(settings.current().installUrl.empty() ? host.baseUrl + "/Velmo/" + imageName
                                                                         : settings.current().installUrl,
                                 "text/plain");
        else if (what == "installerMD5")
            response.set_content(settings.current().wrongDigest ? std::string(32, '0') : imageDigest,
                                 "text/plain");
        else if (what == "getPage1")
            response.set_content(introductionPage(1, language), "text/html");
        else if (what == "getPage2")
            response.set_content(introductionPage(2, language), "text/html");
        else
            response.set_content("OK", "text/plain");
    });

    active.Get("/Velmo/VelmoVersion.json", [&](const httplib::Request& request, httplib::Response& response) {
        requestLog.write(request);
        if (!switched("version", response))
            response.set_content("{\"version\":\"" + settings.current().version + "\"}\n", "application/json");
    });

    active.Get("/Velmo/org.samba.smbd.plist", [&](const httplib::Request& request, httplib::Response& response) {
        requestLog.write(request);
        if (!switched("smbd.plist", response))
            response.set_content(smbdJobFile(host), "application/xml");
    });

    active.Get("/Velmo/org.samba.nmbd.plist", [&](const httplib::Request& request, httplib::Response& response) {
        requestLog.write(request);
        if (!switched("nmbd.plist", response))
            response.set_content(nmbdJobFile(host), "application/xml");
    });

    // defaultConfig hands out this address, so the two paths must stay the same.
    active.Get("/Velmo/smb.conf", [&](const httplib::Request& request, httplib::Response& response) {
        requestLog.write(request);
        if (!switched("smb.conf", response))
            response.set_content(defaultSmbConf(host), "text/plain");
    });

    active.Get("/Velmo/" + imageName, [&](const httplib::Request& request, httplib::Response& response) {
        requestLog.write(request);
        if (switched("image", response))
            return;
        std::error_code error;
        const auto size = fs::file_size(options.image, error);
        if (error) {
            response.status = 404;
            return;
        }
        // The provider runs after this handler has returned, so it keeps the stream alive through
        // a shared pointer. Pause and cut are read here, and a later /_control call affects only
        // later downloads.
        auto file = std::make_shared<std::ifstream>(options.image, std::ios::binary);
        const int pause = settings.current().chunkDelayMs;
        // A cut image announces its whole length, then the connection ends early.
        const long long cut = settings.current().cutImageAt;
        // A negative cut means the whole file. With a size of 1000000 and a cut at 40000, a full
        // download gets 16384, 16384 and 7232 bytes; at offset 40000 the provider returns false,
        // short of the announced length.
        const size_t sendable = cut < 0 ? static_cast<size_t>(size) : std::min<size_t>(size, cut);
        response.set_content_provider(
            static_cast<size_t>(size), "application/octet-stream",
            [file, pause, sendable](size_t offset, size_t length, httplib::DataSink& sink) {
                // The first chunk goes out without a pause: 1 MiB takes 64 chunks and 63 pauses,
                // so 100 ms each adds 6.3 seconds.
                if (offset > 0 && pause > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(pause));
                if (offset >= sendable)
                    return false;
                char buffer[16384];
                file->seekg(static_cast<std::streamoff>(offset));
                const auto want = static_cast<std::streamsize>(std::min({length, sizeof buffer, sendable - offset}));
                file->read(buffer, want);
                const auto got = file->gcount();
                if (got <= 0)
                    return false;
                sink.write(buffer, static_cast<size_t>(got));
                return true;
            });
    });

    active.Get("/_control", [&](const httplib::Request& request, httplib::Response& response) {
        std::string problems;
        // Reset is applied before the other parameters wherever it stands, so one request can
        // reset and then set switches. Each rejected parameter adds a line and turns the status to
        // 400, while the accepted ones still take effect.
        if (request.has_param("reset"))
            settings.reset();
        for (const auto& [key, value] : request.params) {
            std::string error;
            if (key != "reset" && !settings.set(key, value, error))
                problems += error + "\n";
        }
        response.status = problems.empty() ? 200 : 400;
        response.set_content(problems + settings.describe(), "text/plain");
    });

    if (!options.pidFile.empty()) {
        std::ofstream(options.pidFile) << getpid() << '\n';
    }
    if (options.exitWith > 0) {
        std::thread([&active, watched = options.exitWith] {
            // The start time tells the watched process from a later one with the same pid. Once it
            // has gone, the next half-second check calls stop(), which makes listen_after_bind
            // return and main end.
            const auto start = processStartTime(watched);
            while (sameLiveProcess(watched, start))
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
            active.stop();
        }).detach();
    }

    // Printed before listen_after_bind, which blocks until the server stops; endl flushes, so a
    // reader on a pipe gets the ports at once.
    std::cout << "VELMO_SERVICE_URL=" << host.baseUrl << "\nVELMO_SMB_PORT=" << host.smbPort
              << "\nVELMO_NMB_PORT=" << host.nmbPort << std::endl;
    const bool ok = active.listen_after_bind();
    return ok ? 0 : 1;
}
