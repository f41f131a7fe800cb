// The three-button question, shown for real on the offscreen platform and answered by a responder.
#include "toolbox/utils_module.h"

#include "platform/message_dialog.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QWidget>

using platform::MessageDialog;
using Button = MessageDialog::Button;
using UtilsModule::kActionButton;
using UtilsModule::kAlternateButton;
using UtilsModule::kCancelButton;
using UtilsModule::kNoButton;

namespace {

// Answers every question with one button and keeps what the question showed.
struct ScriptedAnswer {
    // The responder is global and writes into this object, so the object must outlive the
    // questions it answers. A newer one replaces an older one that is still alive.
    explicit ScriptedAnswer(Button press)
    {
        platform::setMessageDialogResponder([this, press](const platform::ShownMessageDialog& shown) {
            ++asked;
            captions = shown.shownCaptions();
            icon = shown.shownIcon();
            parent = shown.parent;
            modality = shown.box.windowModality();
            message = shown.box.text();
            explanation = shown.box.informativeText();
            return press;
        });
    }
    // Without this the next question would write into a destroyed object.
    ~ScriptedAnswer() { platform::setMessageDialogResponder({}); }

    // Counted so that a test can tell one question from none or several; the other fields hold
    // just the latest one.
    int asked = 0;
    QStringList captions;
    MessageDialog::Icon icon = MessageDialog::Icon::Default;
    QWidget* parent = nullptr;
    Qt::WindowModality modality = Qt::NonModal;
    QString message;
    QString explanation;
};

} // namespace

TEST(ShowMessageDialog, CaptionRulesAndResults)
{
    // A caption longer than one character is shown as given. A one-letter caption falls back to
    // the default: "OK", "Cancel" or "Don't Save". An empty one hides the cancel or alternate
    // button, but the action button stays with "OK". The shown captions are listed as action,
    // cancel, alternate.
    const struct {
        const char* name;
        QString action, cancel, alternate;
        Button press;
        QStringList shown;
        int result;
    } cases[] = {
        {"action only", "Quit", "", "", Button::Action, {"Quit"}, kActionButton},
        {"one-letter action keeps the default", "Q", "", "", Button::Action, {"OK"}, kActionButton},
        {"empty action keeps the default", "", "", "", Button::Action, {"OK"}, kActionButton},
        {"cancel pressed", "Delete", "Cancel", "", Button::Cancel, {"Delete", "Cancel"}, kCancelButton},
        {"one-letter cancel shows the default caption", "Delete", "X", "", Button::Cancel, {"Delete", "Cancel"},
         kCancelButton},
        {"alternate without cancel", "Quit", "", "Save && Quit", Button::Alternate, {"Quit", "Save && Quit"},
         kAlternateButton},
        {"all three, action", "A1", "C1", "L1", Button::Action, {"A1", "C1", "L1"}, kActionButton},
        {"one-letter alternate", "Go", "", "L", Button::Alternate, {"Go", "Don't Save"}, kAlternateButton},
        {"closed without a button", "Go", "Stop", "Other", Button::None, {"Go", "Stop", "Other"}, kNoButton},
    };
    for (const auto& c : cases) {
        // Made anew for each row, so the count starts at 0 and the responder is gone before the
        // next row sets its own.
        ScriptedAnswer answer(c.press);
        const int result = UtilsModule::ShowMessageDialog(nullptr, "note", c.action, c.cancel, c.alternate, "m", "e");
        EXPECT_EQ(answer.asked, 1) << c.name;
        EXPECT_EQ(answer.captions, c.shown) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
    }
}

TEST(ShowMessageDialog, IconWordsIgnoreCase)
{
    // The words ask, note and stop are known in any mix of case; anything else, the empty word
    // included, gives the default icon.
    const struct {
        QString word;
        MessageDialog::Icon icon;
    } cases[] = {
        {"ask", MessageDialog::Icon::Question}, {"ASK", MessageDialog::Icon::Question},
        {"note", MessageDialog::Icon::Note},    {"Stop", MessageDialog::Icon::Stop},
        {"caution", MessageDialog::Icon::Default}, {"", MessageDialog::Icon::Default},
    };
    for (const auto& c : cases) {
        ScriptedAnswer answer(Button::Action);
        UtilsModule::ShowMessageDialog(nullptr, c.word, "OK", "", "", "m", "e");
        EXPECT_EQ(answer.icon, c.icon) << c.word.toStdString();
    }
}

TEST(ShowMessageDialog, SheetOfTheParentWindowShownFirst)
{
    QWidget window;
    // The question is given a child widget and must find the window around it. The window has not
    // been shown at this point, so its being visible afterwards is the dialog's doing.
    auto* inner = new QWidget(&window);
    ScriptedAnswer answer(Button::Cancel);
    const int result = UtilsModule::ShowMessageDialog(inner, "ask", "Delete shared drive ", "Cancel", "",
                                                      "Delete shared drive ", "First line\rSecond line");
    EXPECT_EQ(result, kCancelButton);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(answer.parent, &window);
    EXPECT_EQ(answer.modality, Qt::WindowModal);
    // The carriage return in the explanation is turned into a line feed before it is displayed.
    EXPECT_EQ(answer.explanation, "First line\nSecond line");
    // The trailing blank in the caption survives, so captions are not trimmed.
    EXPECT_EQ(answer.captions, (QStringList{"Delete shared drive ", "Cancel"}));

    // Takes over from the responder above, which is still alive, so the second question is
    // recorded here alone. With no parent the dialog blocks the whole application instead of one
    // window.
    ScriptedAnswer modal(Button::Action);
    UtilsModule::ShowMessageDialog(nullptr, "ask", "OK", "", "", "m", "e");
    EXPECT_EQ(modal.parent, nullptr);
    EXPECT_EQ(modal.modality, Qt::ApplicationModal);
}

// With nobody to press a button, the call must come back with kNoButton rather than wait for ever
// and hang the test run.
TEST(ShowMessageDialog, NoResponderOnTheOffscreenPlatformAnswersNothing)
{
    EXPECT_EQ(UtilsModule::ShowMessageDialog(nullptr, "ask", "OK", "Cancel", "", "m", "e"), kNoButton);
}

// The empty alternate caption hides that button, so an answer naming it counts as closing the
// dialog without a choice, not as kAlternateButton.
TEST(ShowMessageDialog, PressingAHiddenButtonClosesWithNone)
{
    ScriptedAnswer answer(Button::Alternate);
    EXPECT_EQ(UtilsModule::ShowMessageDialog(nullptr, "ask", "OK", "Cancel", "", "m", "e"), kNoButton);
}
