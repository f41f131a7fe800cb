#pragma once
// The framework's two folder choosers, both Qt's own file dialog in its folder mode:
// - the select-folder dialog: application-modal; the caller waits for the chosen folder;
// - the choose-folder sheet: window-modal on a window, several folders may be chosen; the caller goes
//   on at once and the sheet's choose or cancel handler runs from the event loop when it closes.
//
// Tests answer them as they answer alerts: a process-wide responder, called once the dialog is open,
// returns the folders to choose (nullopt cancels), and the live dialog ends with that answer. On the
// offscreen platform a chooser without a responder is cancelled at once, so that no test waits for a
// user who is not there.

#include "platform/folder_item.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QFileDialog;
class QWidget;

namespace platform {

class SelectFolderDialog {
public:
    QString title;
    FolderItem initialFolder; // null: the dialog's own choice

    // The chosen folder; null when the user cancelled.
    FolderItem showModal() const;
};

class ChooseFolderSheet {
public:
    std::function<void(const QList<FolderItem>& items)> onChoose;
    std::function<void()> onCancel;

    // Shows the sheet on parent's window and returns at once. The sheet owns copies of the handlers
    // and deletes itself when it has closed.
    void showWithin(QWidget* parent) const;
};

// What a test responder sees of an open chooser.
struct ShownFolderDialog {
    QFileDialog& dialog;   // the live dialog
    QWidget* parent;       // the window it is a sheet of, or nullptr when application-modal
    bool severalAllowed;   // true for the choose-folder sheet
};

using FolderDialogResponder = std::function<std::optional<QList<FolderItem>>(const ShownFolderDialog& shown)>;

// Installs the responder for every chooser from now on; an empty one removes it.
void setFolderDialogResponder(FolderDialogResponder responder);

} // namespace platform
