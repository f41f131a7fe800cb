// The list box: selection Change by code and by the user, cell types, tags, CellAction, owner drawing,
// column widths.
#include "platform/list_box.h"

#include "support/gui_events.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include <memory>

using platform::ListBox;

namespace {

// Three rows of 20 pixels in a list 200 high leave an empty area below row 2, which the owner
// drawing test relies on.
struct ListFixture : ::testing::Test {
    void SetUp() override
    {
        list = std::make_unique<ListBox>();
        list->setColumnCount(3);
        list->resize(300, 200);
        list->setDefaultRowHeight(20);
        for (const char* name : {"alpha", "beta", "gamma"})
            list->addRow({name, "", "value"});
        // Set after the rows are added, so changes starts empty whatever filling the list raises.
        // The index is read inside the handler, which shows that the selection has already moved
        // when Change runs.
        list->onChange = [this] { changes.append(list->listIndex()); };
    }

    // The point is in viewport coordinates, so clicks on it must go to list->viewport() and not to
    // the list itself.
    QPoint cellCentre(int row, int column) const
    {
        return list->visualItemRect(list->item(row, column)).center();
    }

    std::unique_ptr<ListBox> list;
    QList<int> changes; // listIndex as each Change saw it
};

} // namespace

// The growing list is compared after each step, with no event loop run between, so a late or
// doubled Change fails at the call that caused it. An entry of -1 means that no row is selected.
TEST_F(ListFixture, ChangeIsRaisedSynchronouslyForEverySelectionChangeByCode)
{
    list->setListIndex(1);
    EXPECT_EQ(changes, QList<int>{1});
    list->setListIndex(1); // no change, no event
    // Moving the selection from row 1 to row 2 gives one Change with 2, without a -1 in between.
    list->setSelected(2, true);
    EXPECT_EQ(changes, (QList<int>{1, 2}));
    list->setSelected(2, false);
    EXPECT_EQ(changes, (QList<int>{1, 2, -1}));
    list->setListIndex(2);
    list->removeRow(2); // removing the selected row loses the selection
    EXPECT_EQ(changes, (QList<int>{1, 2, -1, 2, -1}));
    list->setListIndex(0);
    list->deleteAllRows();
    EXPECT_EQ(changes, (QList<int>{1, 2, -1, 2, -1, 0, -1}));
}

// The rows become first, alpha, beta, gamma. The selected beta moves from 1 to 2 and removing row
// 3 takes gamma, so listIndex changes while the selected row stays the same, and that is no
// Change.
TEST_F(ListFixture, RowsMovingUnderTheSelectionRaiseNoChange)
{
    list->setListIndex(1);
    changes.clear();
    list->insertRow(0, {"first"});
    list->removeRow(3);
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_EQ(list->listIndex(), 2);
    EXPECT_EQ(list->cell(2, 0), "beta");
}

// The handler is entered again from within itself. The outer call records 0, deleteAllRows raises
// a nested Change with -1, and selecting the new row raises another with 0, which gives 0, -1, 0.
// The index is appended before the refill, otherwise the order would be reversed.
TEST_F(ListFixture, ChangeHandlerMayRefillTheList)
{
    bool refilled = false;
    list->onChange = [this, &refilled] {
        changes.append(list->listIndex());
        // The flag ends the recursion: the nested Change for the new row also sees index 0 and
        // would refill the list again without it.
        if (list->listIndex() == 0 && !refilled) {
            refilled = true;
            list->deleteAllRows();
            list->addRow({"new"});
            list->setListIndex(0);
        }
    };
    list->setListIndex(0);
    EXPECT_EQ(list->rowCount(), 1);
    EXPECT_EQ(list->cell(0, 0), "new");
    EXPECT_TRUE(list->isSelected(0));
    EXPECT_EQ(changes, (QList<int>{0, -1, 0}));
}

TEST_F(ListFixture, UserClickSelectsAndRaisesChange)
{
    int opened = 0;
    list->onOpen = [&] { ++opened; };
    list->show();
    list->hide();
    list->show();
    // Open belongs to the first show; hiding the list and showing it again does not repeat it.
    EXPECT_EQ(opened, 1);
    testing_gui::click(list->viewport(), cellCentre(2, 0));
    EXPECT_EQ(changes, QList<int>{2});
}

TEST_F(ListFixture, CellsKeepTypesChecksTagsAndHelpTags)
{
    list->setCellType(0, 1, ListBox::TypeCheckbox);
    list->setCellCheck(0, 1, true);
    // A number without a named type is stored and returned as given.
    list->setCellType(0, 2, 99);
    list->setCellTag(0, 2, QStringList{"yes", "no"});
    list->setRowTag(1, 42);
    list->setCellHelpTag(1, 0, "beta help");
    EXPECT_EQ(list->cellType(0, 1), ListBox::TypeCheckbox);
    EXPECT_TRUE(list->cellCheck(0, 1));
    EXPECT_EQ(list->cellType(0, 2), 99);
    EXPECT_EQ(list->cellTag(0, 2).toStringList(), (QStringList{"yes", "no"}));
    EXPECT_EQ(list->rowTag(1).toInt(), 42);
    EXPECT_EQ(list->cellHelpTag(1, 0), "beta help");
    // A neighbour that was never given a type still answers TypeDefault, so the type is kept for
    // the cell and not for its row or column.
    EXPECT_EQ(list->cellType(1, 1), ListBox::TypeDefault);
    // Out of range: empty answers, writes ignored.
    list->setCell(7, 0, "x");
    EXPECT_EQ(list->cell(7, 0), "");
    EXPECT_FALSE(list->rowTag(-1).isValid());
    // Rows carry their tags when others are inserted above.
    list->insertRow(0, {"top"});
    EXPECT_EQ(list->rowTag(2).toInt(), 42);
    // lastIndex is the position of the row added most recently, here 0 at the top, and not the
    // last row of the list, which is 3.
    EXPECT_EQ(list->lastIndex(), 0);
}

// Builds the same two rows in a second list with single calls and compares them: rows 3 and 4 of
// list against rows 0 and 1 of oneByOne.
TEST_F(ListFixture, RowsAddedInOneStepAreThoseAddedOneByOne)
{
    list->setSelected(1, true);
    changes.clear();
    // The first row has help tags for two of its three columns; the second has one cell and no
    // help tags. The comparison thus also covers the columns a row leaves out.
    const QList<ListBox::NewRow> rows {{{"delta", "/d", "1"}, {"delta help", "/d help"}, 7},
                                       {{"epsilon"}, {}, QStringLiteral("tag")}};
    ListBox oneByOne;
    oneByOne.setColumnCount(3);
    for (const ListBox::NewRow& row : rows) {
        const int at = oneByOne.addRow(row.cells);
        for (int column = 0; column < row.helpTags.size(); ++column)
            oneByOne.setCellHelpTag(at, column, row.helpTags.at(column));
        oneByOne.setRowTag(at, row.tag);
    }
    list->addRows(rows);

    ASSERT_EQ(list->rowCount(), 5);
    // After a batch lastIndex names its last row: three rows were there, so the two new ones are 3
    // and 4.
    EXPECT_EQ(list->lastIndex(), 4);
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(list->rowTag(3 + r), oneByOne.rowTag(r));
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(list->cell(3 + r, c), oneByOne.cell(r, c)) << r << c;
            EXPECT_EQ(list->cellHelpTag(3 + r, c), oneByOne.cellHelpTag(r, c)) << r << c;
            EXPECT_EQ(list->cellType(3 + r, c), oneByOne.cellType(r, c)) << r << c;
            EXPECT_EQ(list->item(3 + r, c)->flags(), oneByOne.item(r, c)->flags()) << r << c;
        }
    }
    EXPECT_TRUE(changes.isEmpty()) << "the selection stayed on its row";
    EXPECT_EQ(list->listIndex(), 1);
}

TEST_F(ListFixture, CellActionComesFromTheUserOnly)
{
    QList<QPair<int, int>> actions;
    list->onCellAction = [&](int row, int column) { actions.append({row, column}); };
    list->setCellType(1, 1, ListBox::TypeCheckbox);
    list->setCellCheck(1, 1, true); // by code: no event
    EXPECT_TRUE(actions.isEmpty());

    list->show();
    const QRect cell = list->visualItemRect(list->item(1, 1));
    // A checkbox toggles when its indicator is hit, so the click goes 8 pixels in from the left
    // edge at half height and not to the centre of the cell.
    testing_gui::click(list->viewport(), cell.topLeft() + QPoint(8, cell.height() / 2));
    EXPECT_FALSE(list->cellCheck(1, 1));
    EXPECT_EQ(actions, (QList<QPair<int, int>>{{1, 1}}));

    // A committed edit of an editable cell.
    list->setCellType(2, 2, ListBox::TypeEditable);
    // The editor is created as a child of the viewport, where findChild picks it up; it is the one
    // QLineEdit there.
    list->editCell(2, 2);
    QApplication::processEvents();
    auto* editor = list->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("edited");
    testing_gui::key(editor, Qt::Key_Return);
    QApplication::processEvents(); // the view commits an edit from its event loop
    EXPECT_EQ(list->cell(2, 2), "edited");
    EXPECT_EQ(actions.last(), (QPair<int, int>{2, 2}));
    list->setCell(2, 2, "by code");
    // Still two actions, one from the click and one from the committed edit; setCell added none.
    EXPECT_EQ(actions.size(), 2);
}

// Returning true tells the list that the handler has taken over that part of the cell. Nothing is
// drawn by the text handler, so no glyph can cover the red that is sampled at the end.
TEST_F(ListFixture, OwnerDrawingReplacesBackgroundAndText)
{
    QList<QPair<int, int>> backgrounds;
    QList<QPair<int, int>> texts;
    QSize cellSize;
    list->onCellBackgroundPaint = [&](platform::Graphics& g, int row, int column) {
        backgrounds.append({row, column});
        if (row == 0 && column == 0)
            cellSize = QSize(g.width(), g.height());
        g.setForeColor(Qt::red);
        g.fillRect(0, 0, g.width(), g.height());
        return true;
    };
    list->onCellTextPaint = [&](platform::Graphics&, int row, int column, int x, int y) {
        texts.append({row, column});
        EXPECT_GT(x, 0);
        EXPECT_GT(y, 0);
        return true;
    };
    list->setColumnWidths("100,*,50");
    // grab paints the list at once without showing it, so both handlers have run when it returns
    // and their records can be checked.
    const QImage shot = list->grab().toImage();
    EXPECT_TRUE(backgrounds.contains({0, 0}));
    EXPECT_TRUE(texts.contains({2, 2}));
    // The width comes from the column spec "100" and the height from the default row height of 20.
    EXPECT_EQ(cellSize, QSize(100, 20));
    // The rows below the last one have their backgrounds drawn by the owner too, but no text.
    EXPECT_TRUE(backgrounds.contains({3, 1}));
    EXPECT_FALSE(texts.contains({3, 1}));
    // The grabbed image includes the frame around the viewport, so the viewport point must be
    // mapped to the list first. (50, 10) is the middle of cell (0, 0).
    const QPoint inside = list->viewport()->mapTo(list.get(), QPoint(50, 10));
    EXPECT_EQ(shot.pixelColor(inside), QColor(Qt::red));
}

TEST_F(ListFixture, AnOwnerDrawnCellShowsNoSelectionHighlight)
{
    // Column 1's owner draws nothing and keeps the list's background away: the cell stays plain even
    // in the selected row, while the selected row's other cells are highlighted.
    list->onCellBackgroundPaint = [](platform::Graphics&, int, int column) { return column == 1; };
    list->setColumnWidths("100,*,50");
    list->setListIndex(0);
    const QImage shot = list->grab().toImage();
    const auto at = [&](int x, int y) { return shot.pixelColor(list->viewport()->mapTo(list.get(), QPoint(x, y))); };
    const QPalette palette = list->palette();
    // With column 0 taking x 0 to 99, x 150 falls in column 1, and x 98 is the far end of cell (0,
    // 0), clear of its short text. Both points are at half height of row 0.
    EXPECT_EQ(at(150, 10), palette.color(QPalette::Base));
    EXPECT_EQ(at(98, 10), palette.color(QPalette::Highlight));
}

TEST_F(ListFixture, ColumnWidthSpecsShareTheRest)
{
    list->setFixedWidth(list->width()); // keep the layout stable
    const int total = list->viewport()->width();
    // Fixed widths come off first and the stars divide what is left by weight. With a viewport of
    // 298, 273 remain, so column 0 gets about 191 and column 2 about 82. Rounding may shift a
    // pixel between them, but the sum must fill the viewport exactly.
    list->setColumnWidths("7*,25,3*");
    EXPECT_EQ(list->actualColumnWidth(1), 25);
    EXPECT_EQ(list->actualColumnWidth(0) + list->actualColumnWidth(1) + list->actualColumnWidth(2), total);
    EXPECT_NEAR(list->actualColumnWidth(0), (total - 25) * 0.7, 1.0);
    // A percentage is taken of the whole viewport, not of the rest. With 298 the columns are 149,
    // 20 and 129.
    list->setColumnWidths("50%,20");
    EXPECT_EQ(list->actualColumnWidth(0), total / 2);
    EXPECT_EQ(list->actualColumnWidth(2), total - total / 2 - 20); // unlisted columns take "*"
}

TEST_F(ListFixture, HeadingsAndKeys)
{
    list->setHasHeading(true);
    // Tabs separate the headings; the single space keeps column 1 in place so that "Value" lands
    // in column 2.
    list->setHeadings("Parameter\t \tValue");
    EXPECT_EQ(list->heading(0), "Parameter");
    EXPECT_EQ(list->heading(2), "Value");
    QStringList keys;
    // The handler answers true for Delete and false for Backspace; each key must reach it exactly
    // once either way.
    list->onKeyDown = [&](const QString& key) {
        keys.append(key);
        return key == "\x7f";
    };
    testing_gui::key(list.get(), Qt::Key_Delete, "\x7f");
    testing_gui::key(list.get(), Qt::Key_Backspace, "\b");
    EXPECT_EQ(keys, (QStringList{"\x7f", "\x08"}));
}
