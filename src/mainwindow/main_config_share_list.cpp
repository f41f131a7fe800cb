// What the user does on the share list itself: dragging a folder onto it to make a share, deleting a
// share with the Delete or Backspace key, and the tick marks of its G and RO columns. What a drag may
// become and what the key asks are decided in share_folder and share_deletion; these handlers read the
// event, ask, and write the answer into the window.
#include "mainwindow/main_config.h"

#include "platform/canvas.h"
#include "platform/list_box.h"
#include "platform/text.h"
#include "sambaconfig/share_deletion.h"
#include "sambaconfig/share_folder.h"
#include "toolbox/project_resources.h"
#include "toolbox/translation_strings.h"
#include "toolbox/utils_module.h"

#include <QPushButton>

namespace {

constexpr int kNameColumn = 0;
constexpr int kFirstTickColumn = 2; // G and RO

// The overlay shows a drag's hint over the list; it lets the drag through to the list beneath, which
// would otherwise see the drag leave as soon as the overlay covers it.
void showDragHint(platform::Canvas& overlay)
{
    overlay.setAttribute(Qt::WA_TransparentForMouseEvents, true);
    overlay.setVisible(true);
    overlay.update();
}

void hideDragHint(platform::Canvas& overlay)
{
    overlay.setVisible(false);
    overlay.setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

} // namespace

bool MainConfig::shareList_DragEnter(platform::DragItem& obj, int action)
{
    Q_UNUSED(action);
    // Nothing of an earlier drag survives into this one.
    newSharedFolder = platform::FolderItem();
    newSharedRW = false;
    const sambaconfig::ShareDrag drag = sambaconfig::judgeShareDrag(obj, sambaInstalled());
    if (drag.refused)
        return true;
    newSharedFolder = drag.folder;
    newSharedRW = drag.writable;
    if (!drag.hint.isEmpty()) {
        overlayMsg = drag.hint;
        showDragHint(*OverlayCanvas);
    }
    return false;
}

void MainConfig::shareList_DragExit(platform::DragItem& obj, int action)
{
    Q_UNUSED(obj);
    Q_UNUSED(action);
    hideDragHint(*OverlayCanvas);
    newSharedFolder = platform::FolderItem();
    newSharedRW = false;
}

void MainConfig::shareList_DropObject(platform::DragItem& obj, int action)
{
    Q_UNUSED(obj);
    Q_UNUSED(action);
    hideDragHint(*OverlayCanvas);
    const platform::FolderItem folder = newSharedFolder;
    newSharedFolder = platform::FolderItem();
    if (!folder.isNull())
        addShareRow(folder); // reads newSharedRW and clears it
    newSharedRW = false;
}

bool MainConfig::shareList_KeyDown(const QString& key)
{
    QStringList names;
    QList<int> selected;
    for (int row = 0; row < shareList->rowCount(); ++row) {
        names << shareList->cell(row, kNameColumn);
        if (shareList->isSelected(row))
            selected << row;
    }
    const auto question = sambaconfig::shareDeletionQuestion(key, names, selected);
    if (!question)
        return false;
    const int answer = UtilsModule::ShowMessageDialog(this, QStringLiteral("ask"), question->actionCaption,
                                                      question->cancelCaption, QString(), question->message,
                                                      question->explanation);
    if (answer != UtilsModule::kActionButton)
        return false;
    const QString name = names.at(question->row);
    shareList->removeRow(question->row);
    shareList->setListIndex(-1);
    if (platform::text::equals(name, QStringLiteral("homes")))
        ManageSharedHomesButton->setText(translationStrings::CreateSharedHomes());
    // The next save writes the remaining rows only: the deletion is an unsaved change.
    setDocumentModified(true);
    return false;
}

bool MainConfig::shareList_CellTextPaint(platform::Graphics& g, int row, int column, int x, int y)
{
    Q_UNUSED(g);
    Q_UNUSED(x);
    Q_UNUSED(y);
    // The G and RO cells hold "1" or "0" for the program; the user sees a tick or nothing.
    return row >= 0 && row < shareList->rowCount() && column >= kFirstTickColumn;
}

bool MainConfig::shareList_CellBackgroundPaint(platform::Graphics& g, int row, int column)
{
    if (row < 0 || row >= shareList->rowCount() || column < kFirstTickColumn)
        return false;
    if (shareList->cell(row, column) == QStringLiteral("1")) {
        if (const platform::PictureRef tick = accept())
            g.drawPicture(tick, (g.width() - tick->width()) / 2, (g.height() - tick->height()) / 2);
    }
    return true;
}
