/*
 * Ends the process in a fixed order, from closing the window down to an immediate exit, with a
 * replaceable hook just before the end.
 */
#include "service/forced_quit.h"

#include "platform/application.h"
#include "service/main_window_host.h"

#include <cstdio>
#include <cstdlib>

namespace service {

namespace {

ExitHook& exitHook()
{
    static ExitHook hook;
    return hook;
}

} // namespace

ExitHook setExitHookForTesting(ExitHook hook)
{
    ExitHook previous = std::move(exitHook());
    exitHook() = std::move(hook);
    return previous;
}

void forcedQuit()
{
    // The close road: no question, the bounds saved, the application quits.
    if (MainWindowHost* window = MainWindowHost::current())
        window->closeWithoutQuestions();
    // Closing the window may already have quit the application, so quit is called only when that
    // has not happened.
    if (platform::Application* app = platform::Application::instance(); app && !app->hasQuit())
        app->quit();
    if (const ExitHook& hook = exitHook())
        hook(0);
    std::fflush(nullptr);
    // _Exit runs no atexit handlers or static destructors and need not write out buffered output,
    // hence the flush before it.
    std::_Exit(0);
}

} // namespace service
