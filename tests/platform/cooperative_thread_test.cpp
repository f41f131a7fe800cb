/*
 * Exercises cooperative threads, whose bodies get their turns while the test runs the event loop,
 * yields or sleeps, not inside start(). The usual path is to give a CooperativeThread a lambda,
 * start it, drive it with runEventLoopUntil or a yield, and then check locals that the lambda
 * captured by reference. Control changes hands at yields, sleeps, doEvents and the end of a body,
 * so those shared locals need no lock. Later tests stop threads in various ways and check that
 * their stacks unwind.
 */
#include "platform/cooperative_thread.h"

#include "event_loop_wait.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

using platform::CooperativeThread;
using platform_test::runEventLoopUntil;

namespace {

// Sets a flag when destroyed: shows that a killed thread's stack was unwound.
struct UnwindProbe {
    // Points to a flag outside the thread's stack, so that it can still be read once the stack is
    // gone.
    bool* destroyed;
    ~UnwindProbe() { *destroyed = true; }
};

// Takes pointers because an initializer_list copies its elements, and the state wanted is that of
// the threads themselves.
bool allEnded(std::initializer_list<const CooperativeThread*> threads)
{
    for (const auto* t : threads)
        if (t->isRunning())
            return false;
    return true;
}

} // namespace

TEST(CooperativeThread, ThreadsInterleaveOnlyAtTheirYields)
{
    QStringList log;
    // Splits its five entries over three turns and uses both kinds of yield, so that either one
    // must hand over to the other thread. Entries written between two yields have to stay adjacent
    // in the log.
    auto body = [&log](const QString& name) {
        log << name + "1" << name + "2";
        platform::yieldToOthers();
        log << name + "3" << name + "4";
        platform::yieldToNextThread();
        log << name + "5";
    };
    CooperativeThread a([&] { body("A"); });
    CooperativeThread b([&] { body("B"); });
    ASSERT_TRUE(a.start());
    ASSERT_TRUE(b.start());
    EXPECT_TRUE(log.isEmpty()) << "a thread must not run inside start()";

    ASSERT_TRUE(runEventLoopUntil([&] { return allEnded({&a, &b}); }));
    // A was started first and leads each round: A1 A2, then B1 B2 after the first yield, A3 A4 and
    // B3 B4 after the second, and A5 and B5 as the bodies end.
    EXPECT_EQ(log, QStringList({"A1", "A2", "B1", "B2", "A3", "A4", "B3", "B4", "A5", "B5"}));
}

TEST(CooperativeThread, TimerStaysResponsiveWhileAThreadLoopsWithYields)
{
    bool timerFired = false;
    int passes = 0;
    // The loop can end only if the timer's handler runs between two passes, so a yield that
    // switched threads without letting the event loop work would keep it spinning.
    CooperativeThread looper([&] {
        while (!timerFired) {
            ++passes;
            platform::yieldToOthers();
        }
    });
    QTimer::singleShot(30, [&] { timerFired = true; });
    looper.start();

    ASSERT_TRUE(runEventLoopUntil([&] { return !looper.isRunning(); }));
    EXPECT_TRUE(timerFired);
    // More than one pass shows that the thread was resumed while the timer was still pending.
    EXPECT_GT(passes, 1);
}

TEST(CooperativeThread, YieldOnTheMainCodeRunsThreadsAndProcessesTimers)
{
    bool timerFired = false;
    int threadPasses = 0;
    CooperativeThread worker([&] {
        for (int i = 0; i < 3; ++i) {
            ++threadPasses;
            platform::yieldToOthers();
        }
    });
    QTimer::singleShot(10, [&] { timerFired = true; });
    worker.start();

    // Turns a hang into failed expectations: without the limit, a stuck worker or a lost timer
    // would keep this loop going. The loop waits for both, since the worker needs just a few
    // yields and may end well before the 10 ms are over.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((worker.isRunning() || !timerFired) && std::chrono::steady_clock::now() < limit)
        platform::yieldToOthers();
    EXPECT_FALSE(worker.isRunning());
    EXPECT_EQ(threadPasses, 3);
    EXPECT_TRUE(timerFired);
}

TEST(CooperativeThread, YieldToNextThreadOnTheMainCodeProcessesNoEvents)
{
    bool eventProcessed = false;
    bool threadRan = false;
    CooperativeThread worker([&] { threadRan = true; });
    // Due at once, so a yield that processed events would fire it and set the flag before the
    // checks.
    QTimer::singleShot(0, [&] { eventProcessed = true; });
    worker.start();

    platform::yieldToNextThread();
    EXPECT_TRUE(threadRan);
    EXPECT_FALSE(eventProcessed);
    // Proves that the timer was pending all along, and lets it fire while the flag it writes still
    // exists.
    ASSERT_TRUE(runEventLoopUntil([&] { return eventProcessed; }));
}

TEST(CooperativeThread, SleepingThreadLetsOthersRunAndWakesAfterItsTime)
{
    using Clock = std::chrono::steady_clock;
    // Starts at -1, so the final check also fails if the sleeper never got as far as storing a
    // count.
    int othersPassesWhileAsleep = -1;
    int othersPasses = 0;
    bool sleeperDone = false;
    Clock::duration slept{};
    CooperativeThread sleeper([&] {
        const auto before = Clock::now();
        platform::sleepCurrentThread(200);
        slept = Clock::now() - before;
        // Copied straight after waking. There is no yield in between, so the other thread cannot
        // add passes that belong to the time after the sleep.
        othersPassesWhileAsleep = othersPasses;
        sleeperDone = true;
    });
    CooperativeThread other([&] {
        while (!sleeperDone) {
            ++othersPasses;
            platform::yieldToOthers();
        }
    });
    sleeper.start();
    other.start();
    ASSERT_TRUE(runEventLoopUntil([&] { return sleeper.isSleeping(); }));

    ASSERT_TRUE(runEventLoopUntil([&] { return allEnded({&sleeper, &other}); }));
    // Only a lower bound holds: the sleeper measures until it gets its next turn, which may come
    // later than its 200 ms.
    EXPECT_GE(slept, std::chrono::milliseconds(200));
    EXPECT_GT(othersPassesWhileAsleep, 1);
}

TEST(CooperativeThread, MainCodeSleepRunsThreadsButProcessesNoEvents)
{
    bool eventProcessed = false;
    int passes = 0;
    // Never ends by itself, so it is still running after the main code's sleep and has to be
    // killed below.
    CooperativeThread worker([&] {
        for (;;) {
            ++passes;
            platform::yieldToOthers();
        }
    });
    worker.start();
    QTimer::singleShot(0, [&] { eventProcessed = true; });

    platform::sleepCurrentThread(100);
    EXPECT_GT(passes, 1);
    EXPECT_FALSE(eventProcessed);
    worker.kill();
    EXPECT_FALSE(worker.isRunning());
}

TEST(CooperativeThread, DoEventsOnAThreadLetsPendingEventsRunBeforeItContinues)
{
    bool eventProcessed = false;
    bool seenAfterDoEvents = false;
    CooperativeThread worker([&] {
        // The timer is created during the thread's own turn, so it cannot have fired before
        // doEvents(). The flag read right after that call is therefore true only if the event loop
        // ran before the thread continued.
        QTimer::singleShot(0, [&] { eventProcessed = true; });
        platform::doEvents();
        seenAfterDoEvents = eventProcessed;
    });
    worker.start();
    ASSERT_TRUE(runEventLoopUntil([&] { return !worker.isRunning(); }));
    EXPECT_TRUE(seenAfterDoEvents);
}

TEST(CooperativeThread, CurrentThreadNamesTheRunningThread)
{
    CooperativeThread* seen = nullptr;
    bool onThread = false;
    CooperativeThread worker;
    worker.setRunHandler([&] {
        seen = platform::currentThread();
        onThread = platform::onCooperativeThread();
    });
    worker.start();
    ASSERT_TRUE(runEventLoopUntil([&] { return !worker.isRunning(); }));
    EXPECT_EQ(seen, &worker);
    EXPECT_TRUE(onThread);
    // On the main code there is no current thread, also after one has run and ended.
    EXPECT_EQ(platform::currentThread(), nullptr);
    EXPECT_FALSE(platform::onCooperativeThread());
}

TEST(CooperativeThread, StartRefusesARunningThreadAndRestartsAnEndedOne)
{
    int runs = 0;
    CooperativeThread worker([&] {
        ++runs;
        platform::yieldToOthers();
    });
    EXPECT_TRUE(worker.start());
    // Refused although the body has not had a turn yet: a thread counts as running from start()
    // on, not from its first turn.
    EXPECT_FALSE(worker.start());
    ASSERT_TRUE(runEventLoopUntil([&] { return !worker.isRunning(); }));
    EXPECT_TRUE(worker.start());
    ASSERT_TRUE(runEventLoopUntil([&] { return !worker.isRunning(); }));
    // Two runs for three calls: the refused start() did not queue a run of its own.
    EXPECT_EQ(runs, 2);

    // Without a run handler there is nothing to run, so start() refuses.
    CooperativeThread empty;
    EXPECT_FALSE(empty.start());
}

TEST(CooperativeThread, AnExceptionEndsOnlyItsThread)
{
    bool afterThrow = false;
    // Yields before throwing, so the exception comes on a later turn, when the other thread is
    // already inside its loop.
    CooperativeThread failing([&] {
        platform::yieldToOthers();
        throw std::runtime_error("boom");
        afterThrow = true;
    });
    int otherPasses = 0;
    CooperativeThread other([&] {
        for (int i = 0; i < 5; ++i) {
            ++otherPasses;
            platform::yieldToOthers();
        }
    });
    failing.start();
    other.start();
    ASSERT_TRUE(runEventLoopUntil([&] { return allEnded({&failing, &other}); }));
    EXPECT_FALSE(afterThrow);
    // All five passes show that the other thread kept getting turns after the exception.
    EXPECT_EQ(otherPasses, 5);
}

// Every way of stopping a thread unwinds its stack and leaves the code after the stop point unrun.
TEST(CooperativeThread, KillUnwindsTheStackWhereverTheThreadStands)
{
    struct Case {
        const char* name;
        // Runs inside the victim after its probe exists; the victim must not get past it.
        std::function<void(CooperativeThread& self)> stopPoint;
        // Stops the victim from outside once it has reached its stop point (may do nothing).
        std::function<void(std::unique_ptr<CooperativeThread>& victim)> stopFromOutside;
    };
    const std::vector<Case> cases = {
        {"killed by the main code while yielding",
         [](CooperativeThread&) { for (;;) platform::yieldToOthers(); },
         [](auto& victim) { victim->kill(); }},
        {"killed by the main code while sleeping",
         [](CooperativeThread&) { platform::sleepCurrentThread(60 * 60 * 1000); },
         [](auto& victim) { victim->kill(); }},
        {"killed by itself",
         [](CooperativeThread& self) { self.kill(); },
         [](auto&) {}},
        {"killed by another thread",
         [](CooperativeThread&) { for (;;) platform::yieldToOthers(); },
         [](auto& victim) {
             // The killer is a local whose handler refers to the victim, so it has to end before
             // this scope does. A failed assertion returns from this lambda only; the checks in
             // the loop below still run.
             CooperativeThread killer([&] { victim->kill(); });
             killer.start();
             ASSERT_TRUE(runEventLoopUntil([&] { return !killer.isRunning(); }));
         }},
        {"object destroyed while the thread runs",
         [](CooperativeThread&) { for (;;) platform::yieldToNextThread(); },
         [](auto& victim) { victim.reset(); }},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool unwound = false;
        bool reachedStop = false;
        bool passedStop = false;
        auto victim = std::make_unique<CooperativeThread>();
        // Taken before the handler is set and captured by value, so the handler does not go
        // through the unique_ptr, which one case empties while the thread runs.
        CooperativeThread* self = victim.get();
        victim->setRunHandler([&, self] {
            UnwindProbe probe{&unwound};
            reachedStop = true;
            c.stopPoint(*self);
            passedStop = true;
        });
        victim->start();
        // The probe must exist before the victim is stopped. A kill before the first turn would
        // skip the handler, and nothing would be there to unwind.
        ASSERT_TRUE(runEventLoopUntil([&] { return reachedStop; }));
        c.stopFromOutside(victim);

        // Checked without running the event loop again, so the stack must already be unwound when
        // kill() or the destructor returns.
        EXPECT_TRUE(unwound);
        EXPECT_FALSE(passedStop);
        // Empty in the case that destroyed the object.
        if (victim) {
            EXPECT_FALSE(victim->isRunning());
        }
    }
}

TEST(CooperativeThread, KillBeforeTheFirstRunSkipsTheHandler)
{
    bool ran = false;
    CooperativeThread worker([&] { ran = true; });
    worker.start();
    worker.kill();
    EXPECT_FALSE(worker.isRunning());
    // Gives a turn to whatever might still be queued; without it the handler could not have run
    // anyway and the check would prove nothing.
    platform::yieldToOthers();
    EXPECT_FALSE(ran);
}

TEST(CooperativeThread, ThreadThatDestroysItsOwnObjectRunsToItsEnd)
{
    bool finished = false;
    auto worker = std::make_unique<CooperativeThread>();
    // The body goes on using its captures after the reset, so the closure must outlive the object
    // it was given to.
    worker->setRunHandler([&] {
        worker.reset();
        EXPECT_EQ(platform::currentThread(), nullptr);
        platform::yieldToOthers();
        finished = true;
    });
    worker->start();
    // Waits for the flag, because no object is left to ask whether the thread is running.
    ASSERT_TRUE(runEventLoopUntil([&] { return finished; }));
}
