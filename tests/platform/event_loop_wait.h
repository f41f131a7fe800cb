// Runs the Qt event loop until a condition holds, so tests can wait for asynchronous work.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace platform_test {

// True when `done` became true within `limitMs` of running the event loop.
inline bool runEventLoopUntil(const std::function<bool()>& done, int limitMs = 20000)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer tick;
    QElapsedTimer clock;
    bool reached = false;
    clock.start();
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (done()) {
            reached = true;
            loop.quit();
        } else if (clock.elapsed() > limitMs) {
            loop.quit();
        }
    });
    tick.start(1);
    loop.exec();
    return reached;
}

} // namespace platform_test
