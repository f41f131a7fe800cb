// The main window's share list: one row per share, each holding its share dictionary as its row tag;
// filling the list from the effective configuration, shares made from folders, Update, and the
// selection that makes a share the one being edited.
#include "mainwindow/main_config.h"

#include "platform/list_box.h"
#include "platform/page_panel.h"
#include "platform/progress_wheel.h"
#include "platform/text.h"
#include "sambaconfig/loaded_shares.h"
#include "sambaconfig/parameter_list_box.h"
#include "sambaconfig/share_dictionary.h"
#include "sambaconfig/share_folder.h"
#include "sambaconfig/share_names.h"
#include "stores/section_key.h"
#include "service/program_state.h"
#include "stores/ini_file.h"
#include "stores/yield_point.h"
#include "toolbox/list_box_popup.h"
#include "toolbox/translation_strings.h"

#include <QLineEdit>
#include <QPushButton>

namespace text = platform::text;

namespace {

constexpr int kNameColumn = 0;
constexpr int kPathColumn = 1;
constexpr int kGuestColumn = 2;
constexpr int kReadOnlyColumn = 3;

// The key of the pseudo-parameter that holds a share's row, counted from 1.
QString myRowKey(const platform::Dictionary& share)
{
    return sambaconfig::shareSection(share) + u'/' + sambaconfig::kMyRow;
}

platform::DictionaryRef shareOfRow(const platform::ListBox& list, int row)
{
    return list.rowTag(row).value<platform::DictionaryRef>();
}

// The share's row: its name, path and flag columns, the name's and the path's help tags and its
// dictionary as the row tag.
platform::ListBox::NewRow shareRow(const platform::DictionaryRef& share)
{
    static_assert(kNameColumn == 0 && kPathColumn == 1 && kGuestColumn == 2 && kReadOnlyColumn == 3);
    const QString name = sambaconfig::shareSection(*share);
    const QString path = sambaconfig::sharePath(*share);
    return {{name, path, sambaconfig::guestColumn(*share), sambaconfig::readOnlyColumn(*share)},
            {name, path},
            QVariant::fromValue(share)};
}

// Writes the share's row into a row of the list.
void fillShareRow(platform::ListBox& list, int row, const platform::DictionaryRef& share)
{
    const platform::ListBox::NewRow texts = shareRow(share);
    for (int column = 0; column < texts.cells.size(); ++column)
        list.setCell(row, column, texts.cells.at(column));
    for (int column = 0; column < texts.helpTags.size(); ++column)
        list.setCellHelpTag(row, column, texts.helpTags.at(column));
    list.setRowTag(row, texts.tag);
}

bool isHomes(const QString& name)
{
    return text::equals(name, QStringLiteral("homes"));
}

} // namespace

void MainConfig::shareList_Change()
{
    parseAdvancedShare(-1);
}

sambaconfig::ShareListSource MainConfig::shareListSource() const
{
    return {thisConf->INI_Data->entries(), *confParameters->INI_Data, *thisFullConf->INI_Data,
            service::programState().localusers};
}

void MainConfig::prepareShareList()
{
    if (thisConf && confParameters && thisFullConf)
        m_preparedShares.prepare(shareListSource());
}

void MainConfig::populateShares()
{
    if (!thisConf || !confParameters || !thisFullConf)
        return;
    shareListWheel->setVisible(true);
    // Each loaded share ends up with the dictionary that selecting it and pressing Update would give:
    // every parameter its list offers plus what the list cannot show. The rows are built as data and
    // only the last share, which stays selected, fills the details pages.
    const sambaconfig::ShareListSource source = shareListSource();
    std::optional<sambaconfig::ShareListContent> content = m_preparedShares.take(source);
    if (!content)
        content = sambaconfig::shareListOf(source);

    shareList->deleteAllRows();
    ManageSharedHomesButton->setEnabled(true);
    ManageSharedHomesButton->setText(translationStrings::CreateSharedHomes());
    QList<platform::ListBox::NewRow> rows;
    rows.reserve(content->shares.size());
    for (qsizetype i = 0; i < content->shares.size(); ++i) {
        const platform::DictionaryRef& share = content->shares.at(i);
        share->setValue(myRowKey(*share), int(i) + 1);
        rows.append(shareRow(share));
        if (isHomes(content->names.at(i)))
            ManageSharedHomesButton->setText(translationStrings::RemoveSharedHomes());
    }
    shareList->addRows(rows);
    if (shareList->rowCount() > 0) {
        selectedSection = shareList->rowCount() - 1;
        shareList->setListIndex(selectedSection);
    }
    shareListWheel->setVisible(false);
}

platform::DictionaryRef MainConfig::addShare(const platform::FolderItem& folder, const QString& name)
{
    QString shareName = name;
    if (shareName.endsWith(u'/'))
        shareName.chop(1); // the key prefix form, "NAME/"
    if (shareName.isEmpty())
        shareName = sambaconfig::shareNameFromFolderName(folder.name());
    return sambaconfig::shareFromFolder(shareName, folder.name(), folder.posixPath(), newSharedRW);
}

void MainConfig::addShareRow(const platform::FolderItem& folder)
{
    // smb.conf cannot hold a path with a line break: such a folder never becomes a share.
    if (!sambaconfig::canBeSharePath(folder.posixPath())) {
        newSharedRW = false;
        return;
    }
    const platform::DictionaryRef share = addShare(folder, QString());
    newSharedRW = false;
    addShareRow(share, false);
}

void MainConfig::addShareRow(const platform::DictionaryRef& share, bool update)
{
    if (!share || share->isEmpty())
        return;
    platform::DictionaryRef d = share;
    QString name = sambaconfig::shareSection(*d);
    if (isHomes(name))
        ManageSharedHomesButton->setText(translationStrings::RemoveSharedHomes());
    if (name.isEmpty())
        return;
    // A new share's name that smb.conf cannot hold as a section ("[", "]", a line break, blanks at its
    // ends) is made safe. An Update's name is UpdateShareRow's: a loaded share keeps its own ("a/b").
    if (!update) {
        const QString safe = sambaconfig::safeShareName(name);
        if (safe.isEmpty())
            return;
        if (safe != name) {
            d = sambaconfig::renamedShare(*d, safe);
            name = safe;
        }
    }

    int row = -1;
    if (update) {
        const QString key = myRowKey(*d);
        row = text::valInt(d->text(key));
        d->remove(key);
        if (row == 0)
            row = selectedSection + 1;
        row -= 1;
        if (row < 0 || row >= shareList->rowCount())
            return; // no row to rewrite
    }

    // Compared as Samba may take two names for one section ("my  music" is [my music], "É" is [é]):
    // a name it merges with another row's would make one section of two shares.
    const QString free = sambaconfig::freeShareName(name, [&](const QString& candidate) {
        const QString merged = stores::mergedName(candidate);
        for (int r = 0; r < shareList->rowCount(); ++r) {
            if (r != row && stores::mergedName(shareList->cell(r, kNameColumn)) == merged)
                return true;
            stores::yieldPoint();
        }
        return false;
    });
    if (free != name)
        d = sambaconfig::renamedShare(*d, free);

    if (update) {
        fillShareRow(*shareList, row, d);
        setDocumentModified(true);
        d->setValue(myRowKey(*d), row + 1);
        return;
    }
    row = shareList->addRow();
    fillShareRow(*shareList, row, d);
    // Selecting the row makes it the share being edited and fills the details pages from it
    // (shareList_Change); Update then turns the filled pages into the row's dictionary.
    shareList->setListIndex(row);
    UpdateShareRow();
    setDocumentModified(true);
}

void MainConfig::UpdateShareRow()
{
    if (!selectedShareDict || selectedShareDict->isEmpty())
        return;
    const QString name =
        sambaconfig::updatedShareName(ShareNameField->text(), sambaconfig::shareSection(*selectedShareDict));
    if (name.isEmpty())
        return;
    selectedSection = text::valInt(selectedShareDict->text(myRowKey(*selectedShareDict))) - 1;

    const platform::DictionaryRef rebuilt = sambaconfig::shareFromRows(
        name, sambaconfig::parameterRowsOf(*advShareConfigList), selectedShareDict.get());
    rebuilt->setValue(name + u'/' + sambaconfig::kMyRow, selectedSection + 1);
    selectedShareDict = rebuilt;
    addShareRow(rebuilt, true);

    // When the row took a free name in place of the typed one, the row's dictionary is the share
    // being edited from now on, so that a further Update finds its row.
    if (selectedSection >= 0 && selectedSection < shareList->rowCount()) {
        if (const platform::DictionaryRef inRow = shareOfRow(*shareList, selectedSection))
            selectedShareDict = inRow;
    }
    parseAdvancedShare(selectedSection);
}

void MainConfig::parseAdvancedShare(int row)
{
    if (row == -1) {
        const int selected = shareList->listIndex();
        if (selected < 0) {
            SharedDriveDetailsPane->setValue(0);
            shareDetailsButton->setDefault(false);
            shareDetailsCancelButton->setShortcut(QKeySequence());
            AdvancedSharedDetailsButton->setEnabled(false);
        } else {
            row = selected;
            selectedShareDict = shareOfRow(*shareList, row);
            if (selectedShareDict)
                selectedShareDict->setValue(myRowKey(*selectedShareDict), row + 1);
        }
    }
    if (row >= 0) {
        populateShareDetails();
        AdvancedSharedDetailsButton->setEnabled(true);
        shareDetailsCancelButton->setShortcut(QKeySequence(Qt::Key_Escape));
        SharedDriveDetailsPane->setValue(1);
    }
    update();
}
