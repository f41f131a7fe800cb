/*
 * Finds the main window through a registered function, asked anew each time; until one is set,
 * there is no window.
 */
#include "service/main_window_host.h"

namespace service {

namespace {

MainWindowHost::Finder& finder()
{
    static MainWindowHost::Finder find = nullptr;
    return find;
}

} // namespace

MainWindowHost* MainWindowHost::current()
{
    return finder() ? finder()() : nullptr;
}

void MainWindowHost::setFinder(Finder find)
{
    finder() = find;
}

} // namespace service
