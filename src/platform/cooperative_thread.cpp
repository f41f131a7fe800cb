#include "platform/cooperative_thread.h"

#include <boost/context/fiber.hpp>
#include <boost/context/protected_fixedsize_stack.hpp>

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <exception>
#include <poll.h>
#include <thread>
#include <vector>

namespace platform {

namespace detail {

using Clock = std::chrono::steady_clock;

enum class ThreadState { Ready, Sleeping, Finished };

struct ThreadRecord {
    CooperativeThread::RunHandler run;
    boost::context::fiber fiber;   // the suspended thread; empty while it runs and after it ended
    boost::context::fiber caller;  // where the running thread returns to when it yields
    ThreadState state = ThreadState::Ready;
    Clock::time_point wakeAt;
    bool killRequested = false;
    bool unwinding = false;
    bool onStack = false;          // its code is running or waits in a resume of another thread
    CooperativeThread* handle = nullptr;
};

} // namespace detail

namespace {

using detail::Clock;
using detail::ThreadRecord;
using detail::ThreadState;

// Large enough for Qt painting and dialogs built on a thread; a guard page turns an overflow into a
// crash at the fault instead of silent corruption. Pages are only touched when used.
constexpr std::size_t kStackSize = 1024 * 1024;

class Scheduler {
public:
    static Scheduler& instance()
    {
        // Deliberately never destroyed: threads left at exit are not unwound after Qt has gone.
        static Scheduler* scheduler = new Scheduler;
        return *scheduler;
    }

    ThreadRecord* current() const { return current_; }

    std::shared_ptr<ThreadRecord> create(CooperativeThread* handle, CooperativeThread::RunHandler run)
    {
        auto record = std::make_shared<ThreadRecord>();
        record->run = std::move(run);
        record->handle = handle;
        ThreadRecord* raw = record.get();
        record->fiber = boost::context::fiber(std::allocator_arg,
                                              boost::context::protected_fixedsize_stack(kStackSize),
                                              [raw](boost::context::fiber&& caller) {
                                                  return threadMain(raw, std::move(caller));
                                              });
        threads_.push_back(record);
        arm();
        return record;
    }

    // Runs every thread that is ready once, in the order they were started.
    void runPass()
    {
        if (current_ || inPass_)
            return;
        inPass_ = true;
        const auto snapshot = threads_;
        for (const auto& record : snapshot) {
            if (record->state == ThreadState::Sleeping && record->wakeAt <= Clock::now())
                record->state = ThreadState::Ready;
            if (record->state == ThreadState::Ready && !record->onStack)
                resume(*record);
        }
        std::erase_if(threads_, [](const auto& r) { return r->state == ThreadState::Finished; });
        inPass_ = false;
        arm();
    }

    // Suspends the running thread; returns when the scheduler resumes it.
    void suspendCurrent()
    {
        ThreadRecord* record = current_;
        if (!record || record->unwinding)
            return;
        record->caller = std::move(record->caller).resume();
        throwIfKilled(record);
    }

    void kill(const std::shared_ptr<ThreadRecord>& record)
    {
        if (!record || record->state == ThreadState::Finished || record->unwinding)
            return;
        record->killRequested = true;
        if (record.get() == current_) {
            record->unwinding = true;
            throw ThreadKilled{};
        }
        // A thread further up the chain of resumes stops as soon as control is back in it.
        if (record->onStack)
            return;
        resume(*record);
        arm();
    }

    bool anyReady() const
    {
        const auto now = Clock::now();
        return std::any_of(threads_.begin(), threads_.end(), [now](const auto& r) {
            return r->state == ThreadState::Ready
                || (r->state == ThreadState::Sleeping && r->wakeAt <= now);
        });
    }

    // The earliest time a sleeping thread wakes, or `limit` when none wakes before it.
    Clock::time_point nextWake(Clock::time_point limit) const
    {
        for (const auto& r : threads_)
            if (r->state == ThreadState::Sleeping)
                limit = std::min(limit, r->wakeAt);
        return limit;
    }

    // Sets the pump that lets the event loop resume threads: at its next turn when one is ready,
    // at the earliest wake-up when all sleep, not at all when none is left.
    void arm()
    {
        if (!QCoreApplication::instance())
            return;
        if (!pump_) {
            pump_ = new QTimer(QCoreApplication::instance());
            pump_->setSingleShot(true);
            pump_->setTimerType(Qt::PreciseTimer);
            QObject::connect(pump_, &QTimer::timeout, [this] { runPass(); });
        }
        if (anyReady()) {
            pump_->start(0);
            return;
        }
        const auto never = Clock::time_point::max();
        const auto wake = nextWake(never);
        if (wake == never) {
            pump_->stop();
            return;
        }
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(wake - Clock::now());
        pump_->start(static_cast<int>(std::max<long long>(0, wait.count())));
    }

private:
    static boost::context::fiber threadMain(ThreadRecord* record, boost::context::fiber&& caller)
    {
        record->caller = std::move(caller);
        if (!record->killRequested) {
            try {
                record->run();
            } catch (const boost::context::detail::forced_unwind&) {
                throw;
            } catch (const ThreadKilled&) {
            } catch (const std::exception& e) {
                qWarning("A cooperative thread ended with an uncaught exception: %s", e.what());
            } catch (...) {
                qWarning("A cooperative thread ended with an uncaught exception");
            }
        }
        record->state = ThreadState::Finished;
        return std::move(record->caller);
    }

    void resume(ThreadRecord& record)
    {
        ThreadRecord* previous = current_;
        current_ = &record;
        record.onStack = true;
        if (record.state == ThreadState::Sleeping)
            record.state = ThreadState::Ready;
        record.fiber = std::move(record.fiber).resume();
        record.onStack = false;
        current_ = previous;
        if (!record.fiber) {
            record.state = ThreadState::Finished;
            record.run = nullptr;
        }
        if (previous)
            throwIfKilled(previous);
    }

    static void throwIfKilled(ThreadRecord* record)
    {
        if (record->killRequested && !record->unwinding) {
            record->unwinding = true;
            throw ThreadKilled{};
        }
    }

    std::vector<std::shared_ptr<ThreadRecord>> threads_;
    ThreadRecord* current_ = nullptr;
    bool inPass_ = false;
    QPointer<QTimer> pump_;
};

} // namespace

CooperativeThread::CooperativeThread(RunHandler run) : run_(std::move(run)) {}

CooperativeThread::~CooperativeThread()
{
    if (!record_)
        return;
    record_->handle = nullptr;
    Scheduler& scheduler = Scheduler::instance();
    if (record_.get() == scheduler.current())
        return; // a thread cannot unwind its own stack from a destructor; it runs on to its end
    if (record_->state != ThreadState::Finished)
        scheduler.kill(record_);
}

void CooperativeThread::setRunHandler(RunHandler run)
{
    run_ = std::move(run);
}

bool CooperativeThread::start()
{
    if (isRunning() || !run_)
        return false;
    if (record_)
        record_->handle = nullptr;
    record_ = Scheduler::instance().create(this, run_);
    return true;
}

void CooperativeThread::kill()
{
    if (isRunning())
        Scheduler::instance().kill(record_);
}

bool CooperativeThread::isRunning() const
{
    return record_ && record_->state != ThreadState::Finished && !record_->killRequested;
}

bool CooperativeThread::isSleeping() const
{
    return isRunning() && record_->state == ThreadState::Sleeping;
}

void yieldToNextThread()
{
    Scheduler& scheduler = Scheduler::instance();
    if (scheduler.current())
        scheduler.suspendCurrent();
    else
        scheduler.runPass();
}

void yieldToOthers()
{
    Scheduler& scheduler = Scheduler::instance();
    if (scheduler.current()) {
        scheduler.suspendCurrent();
        return;
    }
    scheduler.runPass();
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void doEvents()
{
    Scheduler& scheduler = Scheduler::instance();
    if (scheduler.current()) {
        scheduler.suspendCurrent();
        return;
    }
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

namespace {

void sleepOrWatch(int fd, int milliseconds)
{
    Scheduler& scheduler = Scheduler::instance();
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, milliseconds));
    if (ThreadRecord* record = scheduler.current()) {
        if (record->unwinding)
            return;
        record->state = ThreadState::Sleeping;
        record->wakeAt = deadline;
        scheduler.suspendCurrent();
        return;
    }
    // The main code sleeps, but the other threads run while it does.
    for (;;) {
        scheduler.runPass();
        const auto now = Clock::now();
        if (now >= deadline)
            break;
        if (scheduler.anyReady())
            continue;
        const auto wake = scheduler.nextWake(deadline);
        if (fd < 0) {
            std::this_thread::sleep_until(wake);
            continue;
        }
        pollfd watched {fd, POLLIN, 0};
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(wake - now).count();
        if (::poll(&watched, 1, int(std::max<decltype(wait)>(wait, 0))) > 0)
            break;
    }
}

} // namespace

void sleepCurrentThread(int milliseconds)
{
    sleepOrWatch(-1, milliseconds);
}

void sleepCurrentThreadUntilReadable(int fd, int milliseconds)
{
    sleepOrWatch(fd, milliseconds);
}

CooperativeThread* currentThread()
{
    ThreadRecord* record = Scheduler::instance().current();
    return record ? record->handle : nullptr;
}

bool onCooperativeThread()
{
    return Scheduler::instance().current() != nullptr;
}

} // namespace platform
