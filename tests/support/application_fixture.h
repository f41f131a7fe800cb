#pragma once
// What every test of the running application sets up alike: the test process's own preferences, the
// privileged tool granted (VELMO_AUTH=grant; tests run as root), the program's executable, a forced
// quit that records its status and leaves the test instead of ending the process, and every alert
// recorded and answered from a script. A fixture may also have modal windows recorded and closed,
// and the maker's web service unreachable.

#include "support/private_preferences.h"
#include "support/velmo_session.h"

#include "service/forced_quit.h"
#include "platform/message_dialog.h"
#include "platform/preferences_domain.h"
#include "platform/special_folder.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <QList>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

class Velmo;
class QWidget;

// What the forced quit throws in place of ending the process.
struct ForcedQuit {};

class ApplicationTest : public ::testing::Test {
protected:
    using Button = platform::MessageDialog::Button;

    // Before the application starts. A test may start a session again to start afresh: what was
    // recorded is forgotten (the answers set for it are kept).
    void startSession(const QString& executable)
    {
        messages.clear();
        explanations.clear();
        captions.clear();
        messageParents.clear();
        modalWindows.clear();
        quitStatus.reset();
        usePrivatePreferences();
        qputenv("VELMO_AUTH", "grant");
        platform::setExecutableFileForTesting(executable);
        const service::ExitHook previous = service::setExitHookForTesting([this](int status) {
            quitStatus = status;
            throw ForcedQuit {};
        });
        // Started again, the hook to restore is still the one found at the first start.
        if (!m_started)
            previousExitHook = previous;
        m_started = true;
        platform::setMessageDialogResponder([this](const platform::ShownMessageDialog& shown) {
            messages << shown.dialog.message;
            explanations << shown.dialog.explanation;
            captions << shown.shownCaptions();
            messageParents << shown.parent;
            if (answers.empty())
                return unscriptedAnswer(shown);
            const Button answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }

    // Every modal window is recorded by its class, handed to onModal, then closed if still open.
    void closeModalWindows()
    {
        platform::Window::setModalShownHook([this](platform::Window& shown) {
            modalWindows << QString::fromLatin1(shown.metaObject()->className());
            if (onModal)
                onModal(shown);
            if (!shown.isClosed())
                shown.close();
        });
    }

    // Nothing listens on port 1 of the loopback: the update check and the default road fail at once.
    void closeWebService()
    {
        qputenv("VELMO_SERVICE_URL", "http://127.0.0.1:1");
        m_closedWebService = true;
    }

    // The donation reminder is never due.
    static void markDonated()
    {
        platform::setAppValue(QStringLiteral("donated"), true);
        platform::appSynchronize();
    }

    // The hooks and the environment undone, every window and the application ended.
    void endSession()
    {
        platform::setMessageDialogResponder({});
        platform::Window::setModalShownHook({});
        service::setExitHookForTesting(previousExitHook);
        closeVelmo();
        qunsetenv("VELMO_AUTH");
        if (m_closedWebService)
            qunsetenv("VELMO_SERVICE_URL");
    }

    // The answer to an alert once `answers` is used up.
    virtual Button unscriptedAnswer(const platform::ShownMessageDialog& shown)
    {
        Q_UNUSED(shown);
        return defaultAnswer;
    }

    Velmo* app = nullptr;
    // The alerts and three-button questions: their texts, shown captions and parents, and the
    // answers to give in turn (then unscriptedAnswer(), by default defaultAnswer).
    QStringList messages;
    QStringList explanations;
    QList<QStringList> captions;
    QList<QWidget*> messageParents;
    std::deque<Button> answers;
    Button defaultAnswer = Button::None;
    // The modal windows shown (with closeModalWindows()) and the test's step for each.
    QStringList modalWindows;
    std::function<void(platform::Window&)> onModal;
    // The status the forced quit was given.
    std::optional<int> quitStatus;
    service::ExitHook previousExitHook;

private:
    bool m_started = false;
    bool m_closedWebService = false;
};
