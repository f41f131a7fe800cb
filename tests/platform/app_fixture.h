#pragma once
// A small application with a two-menu bar, for the tests of the application, window and menu layer.

#include "platform/application.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QStringList>

#include <functional>
#include <memory>

namespace platform_test {

// Every event of the application and its windows lands in one journal, so tests see their order.
inline QStringList& journal()
{
    static QStringList lines;
    return lines;
}

class JournalApp : public platform::Application {
public:
    std::function<void()> enableStep;

protected:
    void onOpen() override { journal() << QStringLiteral("app open"); }
    void onEnableMenuItems() override
    {
        journal() << QStringLiteral("app enable");
        if (enableStep)
            enableStep();
    }
};

class JournalWindow : public platform::Window {
public:
    explicit JournalWindow(const QString& label, Frame frame = Frame::Document)
        : Window(frame), m_label(label)
    {
        setContentSize(200, 100);
    }
    bool refuseClose = false;
    std::function<void()> enableStep;
    std::function<void()> openStep;

protected:
    void onOpen() override
    {
        journal() << m_label + QStringLiteral(" open");
        if (openStep)
            openStep();
    }
    bool onCancelClose(bool quitting) override
    {
        journal() << m_label + (quitting ? QStringLiteral(" cancelclose quitting") : QStringLiteral(" cancelclose"));
        return refuseClose;
    }
    void onClose() override { journal() << m_label + QStringLiteral(" close"); }
    void onEnableMenuItems() override
    {
        journal() << m_label + QStringLiteral(" enable");
        if (enableStep)
            enableStep();
    }

private:
    QString m_label;
};

// File: Save (Cmd+S), Quit (Cmd+Q); Window: Close (Cmd+W), Help (Cmd+?), Other Help (Cmd+?).
inline std::unique_ptr<platform::MenuBar> makeBar()
{
    auto bar = std::make_unique<platform::MenuBar>();
    auto* file = bar->append<platform::MenuItem>(QStringLiteral("FileMenu"), QStringLiteral("File"));
    file->append<platform::MenuItem>(QStringLiteral("FileSave"), QStringLiteral("Save"), QStringLiteral("Cmd+S"));
    file->append<platform::MenuItem>(QStringLiteral("Sep"), QStringLiteral("-"));
    file->append<platform::QuitMenuItem>(QStringLiteral("FileQuit"), QStringLiteral("&Quit"), QStringLiteral("Cmd+Q"));
    auto* window = bar->append<platform::MenuItem>(QStringLiteral("WindowMenu"), QStringLiteral("Window"));
    window->append<platform::ResponderMenuItem>(QStringLiteral("WindowClose"), QStringLiteral("Close"),
                                               QStringLiteral("Cmd+W"), QStringLiteral("performClose:"));
    window->append<platform::MenuItem>(QStringLiteral("HelpA"), QStringLiteral("Help"), QStringLiteral("Cmd+?"));
    window->append<platform::MenuItem>(QStringLiteral("HelpB"), QStringLiteral("Other Help"), QStringLiteral("Cmd+?"));
    return bar;
}

// Runs the deletions that closed windows asked for.
inline void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A journal application with the two-menu bar for each test, taken down after it with its windows.
class JournalAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        journal().clear();
        app = std::make_unique<JournalApp>();
        bar = makeBar();
        app->setMenuBar(bar.get());
    }
    void TearDown() override
    {
        platform::Window::setModalShownHook(nullptr);
        for (platform::Window* w : app->windows())
            delete w;
        flushDeletes();
        app.reset();
    }

    std::unique_ptr<JournalApp> app;
    std::unique_ptr<platform::MenuBar> bar;
};

} // namespace platform_test
