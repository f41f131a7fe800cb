/*
 * Shows an alert as a QMessageBox and reports which button ended it. Both ways of showing meet in
 * run, which stores each button's enum value as a property on the Qt button and reads it back from
 * the clicked one. An installed responder answers in the user's place: it is called once the box's
 * event loop is running, and its answer becomes a click on the matching button.
 */
#include "platform/message_dialog.h"

#include "platform/system_log.h"
#include "platform/text.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace platform {

namespace {

MessageDialogResponder& responder()
{
    static MessageDialogResponder installed;
    return installed;
}

const char* const kButtonProperty = "velmoAlertButton";

QAbstractButton* buttonOf(const QMessageBox& box, MessageDialog::Button which)
{
    for (QAbstractButton* button : box.buttons())
        if (button->property(kButtonProperty).toInt() == int(which))
            return button;
    return nullptr;
}

} // namespace

void setMessageDialogResponder(MessageDialogResponder r)
{
    // An empty function removes the responder, because run tests it as a Boolean.
    responder() = std::move(r);
}

void showMessage(const QString& message, const QString& explanation, QWidget* parent)
{
    MessageDialog box;
    box.message = message;
    box.explanation = explanation;
    box.showModalWithin(parent);
}

MessageDialog::Button MessageDialog::showModal() const
{
    return run(nullptr);
}

MessageDialog::Button MessageDialog::showModalWithin(QWidget* parent) const
{
    if (parent) {
        QWidget* window = parent->window();
        // The box blocks only this window and appears with it, so a hidden or covered window is
        // brought up first.
        window->show();
        window->raise();
        window->activateWindow();
    }
    return run(parent ? parent->window() : nullptr);
}

MessageDialog::Button MessageDialog::run(QWidget* parent) const
{
    // With no user and no responder nothing would end the modal loop below, so the alert is logged
    // and left unanswered.
    if (!responder() && QGuiApplication::platformName() == QLatin1String("offscreen")) {
        systemLog(kLogWarning, QStringLiteral("An alert was closed unanswered: no user on this display: ") + message);
        return Button::None;
    }

    QMessageBox box(parent);
    box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    switch (icon) {
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::Note: box.setIcon(QMessageBox::Information); break;
    case Icon::Stop: box.setIcon(QMessageBox::Critical); break;
    case Icon::Default: box.setIcon(QMessageBox::NoIcon); break;
    }
    box.setText(text::forDisplay(message));
    box.setInformativeText(text::forDisplay(explanation));

    const auto add = [&box](const ButtonSpec& spec, QMessageBox::ButtonRole role, Button which) -> QPushButton* {
        if (!spec.visible)
            return nullptr;
        QPushButton* button = box.addButton(spec.caption, role);
        button->setProperty(kButtonProperty, int(which));
        return button;
    };
    QPushButton* action = add(actionButton, QMessageBox::AcceptRole, Button::Action);
    QPushButton* cancel = add(cancelButton, QMessageBox::RejectRole, Button::Cancel);
    add(alternateButton, QMessageBox::DestructiveRole, Button::Alternate);
    if (action)
        box.setDefaultButton(action);
    box.setEscapeButton(cancel); // without a cancel button Escape ends nothing

    if (responder()) {
        // A copy, so that installing another responder before or during the call does not affect
        // this alert.
        const MessageDialogResponder answer = responder();
        QPointer<QMessageBox> open(&box);
        // Queued before exec, which blocks, and run by exec's own event loop. With the box as
        // context, the timer is dropped if the box goes first. The responder may close the box
        // itself, so the pointer is tested again after the call.
        QTimer::singleShot(0, &box, [this, open, answer, parent] {
            if (!open)
                return;
            const Button press = answer(ShownMessageDialog{*this, *open, parent});
            if (!open)
                return;
            // A real click takes the same path as the user's and sets clickedButton. None, or a
            // button that was not added, closes the box with no clicked button, which run returns
            // as None.
            if (QAbstractButton* button = press == Button::None ? nullptr : buttonOf(*open, press))
                button->click();
            else
                open->done(-1);
        });
    }
    box.exec();

    QAbstractButton* clicked = box.clickedButton();
    return clicked ? Button(clicked->property(kButtonProperty).toInt()) : Button::None;
}

QStringList ShownMessageDialog::shownCaptions() const
{
    QStringList captions;
    // The order is fixed here and need not match the layout on screen. Buttons that were not added
    // have an empty caption and are skipped.
    for (const auto which : {MessageDialog::Button::Action, MessageDialog::Button::Cancel, MessageDialog::Button::Alternate})
        if (const QString text = caption(which); !text.isEmpty())
            captions.append(text);
    return captions;
}

QString ShownMessageDialog::caption(MessageDialog::Button which) const
{
    const QAbstractButton* button = buttonOf(box, which);
    return button ? button->text() : QString();
}

MessageDialog::Icon ShownMessageDialog::shownIcon() const
{
    // The reverse of the icon switch in run; a new icon needs a case in both, or it reads as
    // Default here.
    switch (box.icon()) {
    case QMessageBox::Question: return MessageDialog::Icon::Question;
    case QMessageBox::Information: return MessageDialog::Icon::Note;
    case QMessageBox::Critical: return MessageDialog::Icon::Stop;
    default: return MessageDialog::Icon::Default;
    }
}

} // namespace platform
