/*
 * Ends the process without asking the user: it closes the main window, quits the application
 * unless that has already happened, calls the hook if one is set, then exits with status 0.
 */
#include "mainwindow/forced_quit.h"

#include "app/velmo.h"
#include "mainwindow/main_config.h"

#include <cstdio>
#include <cstdlib>

namespace mainwindow {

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
    if (MainConfig* window = MainConfig::existingInstance()) {
        window->dontPrompt = true;
        // The close road: no question (dontPrompt), the bounds saved, the application quits.
        window->close();
    }
    if (Velmo* app = App(); app && !app->hasQuit())
        app->quit();
    if (const ExitHook& hook = exitHook())
        hook(0);
    // std::_Exit runs no destructors or atexit handlers and may leave buffers unwritten, hence the
    // explicit flush.
    std::fflush(nullptr);
    std::_Exit(0);
}

} // namespace mainwindow
