#pragma once
// The platform's standard alert: an icon, a message, an explanation below it and up to three buttons
// (the action button, which is the default and answers Return; the cancel button, which answers
// Escape; the alternate action button). It runs application-modal, or as a sheet of a window, and
// returns only when it has been dismissed, telling which button ended it.
//
// Tests script the user's answer with a process-wide responder: the alert is built and shown for real
// (on the offscreen platform too), and the responder, called while it is open, says which button to
// press; the press goes through the live dialog. On the offscreen platform an alert without a
// responder ends at once with no button, so that no test can wait for a user who is not there.

#include <QString>
#include <QStringList>

#include <functional>

class QMessageBox;
class QWidget;

namespace platform {

class MessageDialog {
public:
    enum class Icon { Default, Question, Note, Stop };
    // The button that ended the alert; None when it ended without one of them.
    enum class Button { None, Action, Cancel, Alternate };

    struct ButtonSpec {
        QString caption;
        bool visible;
    };

    Icon icon = Icon::Default;
    QString message;     // the main text; "\r" breaks lines
    QString explanation; // the smaller text below it
    ButtonSpec actionButton{QStringLiteral("OK"), true};
    ButtonSpec cancelButton{QStringLiteral("Cancel"), false};
    ButtonSpec alternateButton{QStringLiteral("Don't Save"), false};

    // Application-modal.
    Button showModal() const;
    // As a sheet of parent: the parent is shown and brought to the front first. A null parent runs
    // the alert application-modal.
    Button showModalWithin(QWidget* parent) const;

private:
    Button run(QWidget* parent) const;
};

// A plain message: the default icon, the message, the explanation below it and the OK button alone,
// as a sheet of parent when one is given, else application-modal. Returns once it has been dismissed.
void showMessage(const QString& message, const QString& explanation = {}, QWidget* parent = nullptr);

// What a test responder sees of an open alert.
struct ShownMessageDialog {
    const MessageDialog& dialog;
    QMessageBox& box;         // the live alert
    QWidget* parent;          // the window it is a sheet of, or nullptr when application-modal
    // The captions of the buttons shown, as the user reads them.
    QStringList shownCaptions() const;
    // The caption shown on one button; empty when that button is not shown.
    QString caption(MessageDialog::Button button) const;
    MessageDialog::Icon shownIcon() const;
};

// Returns the button to press; None closes the alert without pressing any.
using MessageDialogResponder = std::function<MessageDialog::Button(const ShownMessageDialog& shown)>;

// Installs the responder for every alert from now on; an empty one removes it.
void setMessageDialogResponder(MessageDialogResponder responder);

} // namespace platform
