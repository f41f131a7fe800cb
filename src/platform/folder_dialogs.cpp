/*
 * Runs Qt's file dialog as a folder chooser, either blocking in exec or as a sheet that reports
 * through handlers. Both ways set the dialog up alike, then queue a question to the installed
 * responder on a zero timer, so that it runs in the dialog's event loop. The responder's answer is
 * kept in a shared Answer, which takes precedence over the dialog's own selection once the dialog
 * is accepted.
 */
#include "platform/folder_dialogs.h"

#include "platform/system_log.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace platform {

namespace {

FolderDialogResponder& responder()
{
    // Built on first use and shared by both choosers; an empty function means that no responder is
    // installed.
    static FolderDialogResponder installed;
    return installed;
}

bool nobodyToAsk()
{
    return !responder() && QGuiApplication::platformName() == QLatin1String("offscreen");
}

void setUpForFolders(QFileDialog& dialog, bool several)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog); // the views below are Qt's own
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (several) {
        // Directory mode lets the user pick a single folder, so choosing several means changing
        // the selection mode of the dialog's list and tree views, found by their object names.
        for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>())
            if (view->objectName() == QLatin1String("listView") || view->objectName() == QLatin1String("treeView"))
                view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
}

QList<FolderItem> selectedFolders(const QFileDialog& dialog)
{
    QList<FolderItem> items;
    for (const QString& path : dialog.selectedFiles())
        items.append(FolderItem(path));
    return items;
}

// Ends the dialog with a result, as its buttons would (QFileDialog keeps done() to itself).
void end(QFileDialog& dialog, int result)
{
    static_cast<QDialog&>(dialog).done(result);
}

// The answer a responder gave, kept until the dialog has ended.
struct Answer {
    // Kept apart from folders because an empty optional alone could mean either a cancelling
    // answer or no answer yet.
    bool given = false;
    std::optional<QList<FolderItem>> folders;
};

// What an accepted dialog chose: the responder's answer, else the user's selection.
QList<FolderItem> chosenFolders(const Answer& answer, const QFileDialog& dialog)
{
    return answer.given ? answer.folders.value_or(QList<FolderItem>()) : selectedFolders(dialog);
}

// Asks the responder once the dialog's event loop runs, then ends the live dialog with its answer.
void answerWhenOpen(QFileDialog& dialog, QWidget* parent, bool several, const std::shared_ptr<Answer>& answer)
{
    if (!responder())
        return;
    // The responder is copied, so installing or removing one before the timer fires does not
    // change who answers this dialog.
    const FolderDialogResponder ask = responder();
    // The responder may run code that destroys the dialog, so the pointer is checked again after
    // the call. The timer's context object drops the call altogether if the dialog goes earlier.
    QPointer<QFileDialog> open(&dialog);
    QTimer::singleShot(0, &dialog, [open, parent, several, ask, answer] {
        if (!open)
            return;
        answer->folders = ask(ShownFolderDialog{*open, parent, several});
        answer->given = true;
        if (open)
            end(*open, answer->folders ? QDialog::Accepted : QDialog::Rejected);
    });
}

} // namespace

void setFolderDialogResponder(FolderDialogResponder r)
{
    responder() = std::move(r);
}

FolderItem SelectFolderDialog::showModal() const
{
    if (nobodyToAsk()) {
        systemLog(kLogWarning, QStringLiteral("A folder dialog was cancelled: no user on this display"));
        return {};
    }
    QFileDialog dialog(nullptr, title);
    setUpForFolders(dialog, false);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (!initialFolder.isNull())
        dialog.setDirectory(initialFolder.path());
    const auto answer = std::make_shared<Answer>();
    answerWhenOpen(dialog, nullptr, false, answer);
    // The dialog lives on this stack frame, so its selection is read before returning.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QList<FolderItem> chosen = chosenFolders(*answer, dialog);
    return chosen.isEmpty() ? FolderItem() : chosen.first();
}

void ChooseFolderSheet::showWithin(QWidget* parent) const
{
    QWidget* window = parent ? parent->window() : nullptr;
    auto* dialog = new QFileDialog(window);
    setUpForFolders(*dialog, true);
    dialog->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    const auto answer = std::make_shared<Answer>();
    // Connected before either path below can end the dialog, so a cancellation without a user
    // reaches the handler too. The handlers are captured by copy because this object may be gone
    // when the sheet closes.
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [dialog, answer, choose = onChoose, cancel = onCancel](int result) {
                         if (result == QDialog::Accepted) {
                             if (choose)
                                 choose(chosenFolders(*answer, *dialog));
                         } else if (cancel) {
                             cancel();
                         }
                         // Deletion waits for the event loop because the dialog is still emitting
                         // its finished signal here.
                         dialog->deleteLater();
                     });
    if (nobodyToAsk()) {
        systemLog(kLogWarning, QStringLiteral("A folder sheet was cancelled: no user on this display"));
        // Ending on a timer keeps the promise that handlers run after this call has returned.
        QTimer::singleShot(0, dialog, [dialog] { end(*dialog, QDialog::Rejected); });
        return;
    }
    answerWhenOpen(*dialog, window, true, answer);
    dialog->open();
}

} // namespace platform
