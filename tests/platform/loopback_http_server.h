// A small HTTP server on a free loopback port, run on its own thread for the length of a test.
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace platform_test {

class LoopbackHttpServer {
public:
    httplib::Server server;

    // Binds at once (the port accepts connections from then on); call start() after adding routes.
    // Another loopback address may be given ("127.0.0.2", "::1").
    explicit LoopbackHttpServer(const char* address = "127.0.0.1") { port_ = server.bind_to_any_port(address); }
    ~LoopbackHttpServer()
    {
        release();
        server.stop();
        if (thread_.joinable())
            thread_.join();
    }

    // Returns once the server runs, so that stopping it in the destructor cannot come too early.
    void start()
    {
        thread_ = std::thread([this] { server.listen_after_bind(); });
        for (int i = 0; i < 2000 && !server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    int port() const { return port_; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // Lets a handler hold its response back until the test is done with it (or 20 s pass).
    void waitForRelease()
    {
        std::unique_lock lock(mutex_);
        released_.wait_for(lock, std::chrono::seconds(20), [this] { return isReleased_; });
    }
    void release()
    {
        {
            std::lock_guard lock(mutex_);
            isReleased_ = true;
        }
        released_.notify_all();
    }

private:
    int port_ = -1;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool isReleased_ = false;
};

} // namespace platform_test
