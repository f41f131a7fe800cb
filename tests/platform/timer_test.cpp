/*
 * Runs Timer in a real event loop and counts how often its action is called. The actions run while
 * waitFor processes events, so the counts are read after a wait.
 */
#include "platform/timer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

using platform::Timer;

namespace {

// Runs the event loop until the condition holds or the wait gives up.
bool waitFor(const std::function<bool()>& done, int ms = 2000)
{
    QElapsedTimer clock;
    clock.start();
    // This call does not block when nothing is pending, so the time limit is checked even if no
    // timer ever fires.
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

} // namespace

TEST(Timer, ModesDecideHowOftenActionRuns)
{
    Timer once;
    int onceCount = 0;
    once.onAction = [&] { ++onceCount; };
    once.setPeriod(5);
    once.setMode(Timer::ModeSingle);
    ASSERT_TRUE(waitFor([&] { return onceCount == 1; }));
    EXPECT_EQ(once.mode(), Timer::ModeOff); // a single-shot timer is off after firing
    EXPECT_FALSE(once.isRunning());

    Timer repeating;
    int repeats = 0;
    repeating.onAction = [&] { ++repeats; };
    repeating.setPeriod(5);
    repeating.setMode(Timer::ModeMultiple);
    ASSERT_TRUE(waitFor([&] { return repeats >= 3; }));
    repeating.setMode(Timer::ModeOff);
    const int stoppedAt = repeats;
    // The condition never holds, so this waits out 30 ms, six periods in which a timer still
    // running would have fired.
    waitFor([] { return false; }, 30);
    EXPECT_EQ(repeats, stoppedAt);
}

TEST(Timer, ResetLeavesAnOffTimerOff)
{
    Timer timer;
    timer.setPeriod(5);
    // Having a period is not enough to start the timer; reset() restarts it only while a mode is
    // set.
    timer.reset();
    EXPECT_FALSE(timer.isRunning());
    timer.setMode(Timer::ModeMultiple);
    timer.reset();
    EXPECT_TRUE(timer.isRunning());
}
