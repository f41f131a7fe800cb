// Editing the parameter lists through the real cells: values checked against their parameter's type
// (the cell keeps its value and the user is told), named rows copied into the window's fields, popup
// choices, the mark, the Boolean value cells' paint, and a save read back by the real testparm.
#include "support/gui_events.h"
#include "support/main_window_fixture.h"
#include "normal_form.h"

#include "platform/graphics.h"
#include "platform/page_panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

using namespace window_test;

namespace {

// Types, clicks and picks values in the two parameter lists, then looks at the cell, the messages,
// the mirrored fields and the modified mark. There are two lines of checking: the cell editor
// refuses a bad value as it is typed, and the save refuses one that reached the cell another way.
// Server edits mark the document at once, while most share edits wait for Update before a save can
// contain them. Each test starts on MUSIC's advanced page with the mark cleared.
class ParameterEditing : public SambaWindowTest {
protected:
    void SetUp() override
    {
        SambaWindowTest::SetUp();
        main->shareList->setListIndex(rowNamed(*main->shareList, "MUSIC"));
        main->AdvancedSharedDetailsButton->click();
        // Cleared last, so that nothing the selection or the page change did can pass for an edit.
        main->setDocumentModified(false);
    }
    // Types the value into the row's value cell and presses Return.
    void edit(ListBoxPopup& list, const QString& parameter, const QString& value)
    {
        const int row = rowNamed(list, parameter);
        ASSERT_GE(row, 0) << parameter.toStdString();
        list.editCell(row, 2);
        ASSERT_TRUE(testing_gui::commitCellEdit(&list, value));
    }
    QString value(const ListBoxPopup& list, const QString& parameter) const
    {
        return list.cell(rowNamed(list, parameter), 2);
    }
    void clickCheck(ListBoxPopup& list, const QString& parameter)
    {
        const int row = rowNamed(list, parameter);
        // visualItemRect() is in viewport coordinates and a click needs a visible cell, so the row
        // is scrolled into view first. The click lands 8 pixels from the left edge at half height,
        // on the box and not in the middle of the cell: in a cell 20 high that is (8, 10).
        list.scrollToItem(list.item(row, 1));
        const QRect cell = list.visualItemRect(list.item(row, 1));
        testing_gui::click(list.viewport(), cell.topLeft() + QPoint(8, cell.height() / 2));
    }
};

} // namespace

TEST_F(ParameterEditing, TypedValuesAreCheckedAgainstTheirParametersType)
{
    // "0855" is refused because 8 is no octal digit, and "5M" is a size with a suffix, which the
    // cell keeps as typed. A refused value must leave the cell as it was and give exactly one
    // message that quotes it.
    const struct {
        bool server;
        const char* parameter;
        const char* typed;
        bool taken;
    } cases[] = {
        {true, "deadtime", "abc", false},       {true, "deadtime", "15", true},
        {true, "max connections", "many", false}, {false, "max connections", "many", false},
        {true, "max log size", "a lot", false}, {true, "max log size", "5M", true},
        {false, "create mask", "0855", false},  {false, "create mask", "0750", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.parameter) + " = " + c.typed);
        ListBoxPopup& list = c.server ? *main->advServerConfigList : *main->advShareConfigList;
        if (rowNamed(list, c.parameter) < 0)
            continue; // the parameter is offered in the other list only
        const QString before = value(list, c.parameter);
        messages.clear();
        main->setDocumentModified(false);
        edit(list, c.parameter, c.typed);
        EXPECT_EQ(value(list, c.parameter), c.taken ? QString(c.typed) : before);
        EXPECT_EQ(messages.size(), c.taken ? 0 : 1);
        if (!c.taken) {
            // value(0) gives an empty string when there is no message, so a missing one fails the
            // check without an index out of range.
            EXPECT_TRUE(messages.value(0).contains(c.typed)) << messages.value(0).toStdString();
        }
        // Every edit the server list takes is unsaved; a share's count once Update takes them.
        EXPECT_EQ(main->isDocumentModified(), c.taken && c.server);
    }
    // Update hands the edited create mask to the share; the check of [MUSIC] after the save
    // depends on it.
    main->shareDetailsButton1->click();
    platform::PopupMenu::Item badPassword {"Bad Password", {}};
    // The handler is called directly with the chosen item, so no menu has to open.
    main->advServerConfigList_MenuAction(rowNamed(*main->advServerConfigList, "map to guest"), 2, &badPassword);

    messages.clear();
    main->saveSambaConfig();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    const QMap<QString, QString> saved = sections(normalForm(host.smbConf()));
    EXPECT_TRUE(saved["[GLOBAL]"].contains("deadtime = 15\n")) << saved["[GLOBAL]"].toStdString();
    // The normal form writes sizes out in full: 5M is 5 * 1024 * 1024 = 5242880.
    EXPECT_TRUE(saved["[GLOBAL]"].contains("max log size = 5242880\n"));
    EXPECT_TRUE(saved["[GLOBAL]"].contains("map to guest = Bad Password\n"));
    EXPECT_TRUE(saved["[MUSIC]"].contains("create mask = 0750\n")) << saved["[MUSIC]"].toStdString();
}

TEST_F(ParameterEditing, TheSaveRefusesAValueNotOfItsTypeBeforeTestparm)
{
    const QByteArray original = host.readSmbConf();
    const struct {
        const char* parameter;
        const char* value;
    } cases[] = {{"map to guest", "title"}, {"deadtime", "many"}, {"max log size", "10KB"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameter);
        const int row = rowNamed(*main->advServerConfigList, c.parameter);
        ASSERT_GE(row, 0);
        const QString before = main->advServerConfigList->cell(row, 2);
        // setCell() goes round the check made on typing, so only the check in the save can stop
        // the value. "10KB" is refused although "5M" passes in the test above.
        main->advServerConfigList->setCell(row, 2, c.value);
        main->setDocumentModified(true);
        messages.clear();
        main->saveSambaConfig();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith("There was an error saving your configuration file."));
        EXPECT_TRUE(messages[0].contains(c.value)) << messages[0].toStdString();
        // A refused save leaves the file byte for byte as it was and keeps the mark, so the edit
        // still counts as unsaved.
        EXPECT_EQ(host.readSmbConf(), original);
        EXPECT_TRUE(main->isDocumentModified());
        // Without the old value back, the next save would meet this bad value as well and its
        // message could be about the wrong parameter.
        main->advServerConfigList->setCell(row, 2, before);
    }
}

TEST_F(ParameterEditing, NamedShareRowsReachTheBasicFields)
{
    // Unlike create mask in the first test, comment marks the document before Update, because it
    // also changes the description field.
    edit(*main->advShareConfigList, "comment", "Tunes");
    EXPECT_EQ(main->ShareDescriptionField->text(), "Tunes");
    EXPECT_TRUE(main->isDocumentModified());

    for (const auto& [parameter, box] : {std::pair {"read only", main->shareReadOnlyCheckbox},
                                         std::pair {"guest ok", main->shareGuestCheckbox}}) {
        SCOPED_TRACE(parameter);
        // The expected state is the opposite of the one found, so the check holds whichever way
        // MUSIC starts. Box and list must both turn.
        const bool before = box->isChecked();
        clickCheck(*main->advShareConfigList, parameter);
        EXPECT_EQ(box->isChecked(), !before);
        EXPECT_EQ(main->advShareConfigList->cellCheck(rowNamed(*main->advShareConfigList, parameter), 1), !before);
    }
    // Any other row changes only its own cell.
    const QString description = main->ShareDescriptionField->text();
    edit(*main->advShareConfigList, "veto files", "/.DS_Store/");
    EXPECT_EQ(main->ShareDescriptionField->text(), description);
}

TEST_F(ParameterEditing, PopupChoicesAndCheckBoxesOfTheServerListMark)
{
    ListBoxPopup& server = *main->advServerConfigList;
    const int row = rowNamed(server, "guest account");
    const QString before = server.cell(row, 2);
    // A null item is a menu closed without a choice: neither the cell nor the mark may change.
    main->advServerConfigList_MenuAction(row, 2, nullptr);
    EXPECT_EQ(server.cell(row, 2), before);
    EXPECT_FALSE(main->isDocumentModified());
    platform::PopupMenu::Item nobody {"nobody", {}};
    main->advServerConfigList_MenuAction(row, 2, &nobody);
    EXPECT_EQ(server.cell(row, 2), "nobody");
    EXPECT_TRUE(main->isDocumentModified());

    // The next click is a real mouse click on the viewport, so the server page has to be showing;
    // the handler calls above did not need it. The mark left by "nobody" is then cleared so that
    // the check box has to set it again.
    main->AdvancedSettingsButton->click();
    main->setDocumentModified(false);
    clickCheck(server, "wins support");
    EXPECT_TRUE(main->isDocumentModified());
}

TEST_F(ParameterEditing, BooleanValueCellsAreSolidBlocksOfTheDisabledTextColour)
{
    for (ListBoxPopup* list : {main->advShareConfigList, main->advServerConfigList}) {
        const int boolean = rowNamed(*list, list == main->advShareConfigList ? "browseable" : "wins support");
        // Only the share list is sure to have "comment" here; a list without it uses "workgroup"
        // as its text row.
        const int text = rowNamed(*list, "comment") >= 0 ? rowNamed(*list, "comment") : rowNamed(*list, "workgroup");
        ASSERT_GE(boolean, 0);
        ASSERT_GE(text, 0);
        QImage image(40, 10, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        platform::Graphics g(painter, 40, 10);
        const bool share = list == main->advShareConfigList;
        auto paint = [&](int row, int column) {
            return share ? main->advShareConfigList_CellBackgroundPaint(g, row, column)
                         : main->advServerConfigList_CellBackgroundPaint(g, row, column);
        };
        // The painter returns true only when it has filled the cell itself. A text value, another
        // column and the row just past the end must all be declined.
        EXPECT_FALSE(paint(text, 2));
        EXPECT_FALSE(paint(boolean, 0));
        EXPECT_FALSE(paint(list->rowCount(), 2));
        EXPECT_TRUE(paint(boolean, 2));
        painter.end();
        // (20, 5) is the middle of the 40 by 10 image, which began white, so an unpainted cell
        // would show.
        EXPECT_EQ(image.pixelColor(20, 5), QApplication::palette().color(QPalette::Disabled, QPalette::Text));
    }
}
