// Cooperative threads: stackful fibers that run on the GUI thread and switch only where a thread yields.
//
// A thread's Run handler runs on its own stack, but always on the GUI thread, so every Qt call is
// allowed in it and nothing needs a lock: between two yields the running code, fiber or main, is
// never interrupted. The event loop resumes ready threads one after another; the main (non-fiber)
// code lets them run where it yields. docs/platform-async.md tells exactly what each call does.
//
// Rules for code that runs on a cooperative thread:
//  - a `catch (...)` must rethrow: killing a thread unwinds its stack with an exception;
//  - do not yield inside a catch handler (the C++ runtime keeps one list of caught exceptions for
//    the whole OS thread);
//  - do not start a nested event loop (modal dialog, QEventLoop::exec): doEvents() yields instead.
#pragma once

#include <functional>
#include <memory>

namespace platform {

namespace detail {
struct ThreadRecord;
}

// Thrown inside a thread that is killed, to unwind its stack; caught where the thread began.
struct ThreadKilled {};

class CooperativeThread {
public:
    using RunHandler = std::function<void()>;

    explicit CooperativeThread(RunHandler run = {});
    // Kills the thread when it still runs (its stack is unwound). When the thread destroys its own
    // object, it is not stopped: it runs on to the end of its Run handler, without an object.
    ~CooperativeThread();
    CooperativeThread(const CooperativeThread&) = delete;
    CooperativeThread& operator=(const CooperativeThread&) = delete;

    void setRunHandler(RunHandler run);

    // Makes the thread ready; it first runs at the next scheduling pass (the event loop's next turn,
    // or a yield of the main code). False when it is already running or has no Run handler. A thread
    // whose handler has ended may be started again.
    bool start();

    // Stops the thread where it stands: its stack is unwound (destructors run) before kill returns.
    // Called by the thread on itself, kill does not return. Nothing happens when it does not run.
    void kill();

    // True from start until the Run handler has returned or the thread was killed.
    bool isRunning() const;
    // True while the thread waits in sleepCurrentThread.
    bool isSleeping() const;

private:
    RunHandler run_;
    std::shared_ptr<detail::ThreadRecord> record_;
};

// The yield point at the end of a loop pass.
// On a cooperative thread: suspends it; the other threads and the event loop run before it resumes.
// On the main code: runs every ready thread once, then lets the event loop process the pending
// events once, leaving user input (mouse, keys) queued for later, so that the user cannot start a
// new action in the middle of the yielding code.
void yieldToOthers();

// Lets the other cooperative threads run, without processing events on the main code.
// On a cooperative thread it is the same as yieldToOthers().
void yieldToNextThread();

// Puts the current thread to sleep for the given milliseconds; the other threads run meanwhile.
// On the main code no events are processed during the sleep.
void sleepCurrentThread(int milliseconds);
// The same, but on the main code the sleep ends early once the file descriptor has something to
// read (or has reached its end): a wait for a program's output need not sleep past it.
void sleepCurrentThreadUntilReadable(int fd, int milliseconds);

// Processes the pending events once (user input included) on the main code. A cooperative thread
// cannot process events on its own stack: there it yields, and the events are processed before it
// runs again.
void doEvents();

// The thread whose code is running; nullptr on the main code (or for a thread whose object is gone).
CooperativeThread* currentThread();
// True when the calling code runs on a cooperative thread rather than on the main code.
bool onCooperativeThread();

} // namespace platform
