/*
 * Keeps one process-wide list of adopted children and works through it in passes. adoptChild adds
 * an entry and runs a pass at once; a pass polls the child with WNOHANG, empties its stream and
 * drops the entry when both are done. While entries remain, a 100 ms timer repeats the pass, but
 * only if an application object exists.
 */
#include "platform/child_reaper.h"

#include <QCoreApplication>
#include <QTimer>

#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

struct AdoptedChild {
    pid_t pid = -1;
    int stream = -1;
    bool reaped = false;
};

std::vector<AdoptedChild>& adopted()
{
    static std::vector<AdoptedChild> children;
    return children;
}

QTimer* sweepTimer()
{
    static QTimer* timer = nullptr;
    if (!timer && QCoreApplication::instance()) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setInterval(100);
        QObject::connect(timer, &QTimer::timeout, [] { reapAdoptedChildren(); });
    }
    return timer;
}

// Reads and drops what the stream holds; true when the stream has ended.
bool drain(int stream)
{
    char block[4096];
    for (;;) {
        const ssize_t n = ::read(stream, block, sizeof block);
        if (n > 0)
            continue;
        if (n < 0 && errno == EINTR)
            continue;
        // An empty pipe (EAGAIN) may still get data, so it is not the end. The descriptor must be
        // non-blocking, or read would wait here.
        return n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
    }
}

} // namespace

void adoptChild(pid_t pid, int stream)
{
    if (pid <= 0 && stream < 0)
        return;
    // Without a PID the entry starts as reaped, so waitpid never gets -1, which would collect any
    // child.
    adopted().push_back({pid, stream, pid <= 0});
    reapAdoptedChildren();
}

void reapAdoptedChildren()
{
    auto& children = adopted();
    for (AdoptedChild& child : children) {
        if (!child.reaped) {
            int status = 0;
            const pid_t r = ::waitpid(child.pid, &status, WNOHANG);
            // ECHILD means there is nothing left to collect; without it the entry would stay
            // forever.
            child.reaped = r == child.pid || (r < 0 && errno == ECHILD);
        }
        // Once the child has ended, what it left is read; a process it started may hold the stream on.
        if (child.stream >= 0 && (drain(child.stream) || child.reaped)) {
            ::close(child.stream);
            child.stream = -1;
        }
    }
    std::erase_if(children, [](const AdoptedChild& c) { return c.reaped && c.stream < 0; });

    if (QTimer* timer = sweepTimer()) {
        if (children.empty())
            timer->stop();
        else if (!timer->isActive())
            timer->start();
    }
}

int adoptedChildCount()
{
    int count = 0;
    for (const AdoptedChild& child : adopted())
        count += child.reaped ? 0 : 1;
    return count;
}

} // namespace platform
