// Popup cells: the arrows, the text short of them, the menu's place and MenuAction.
#include "toolbox/list_box_popup.h"

#include "platform/special_folder.h"
#include "support/gui_events.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <optional>

namespace {

struct PopupFixture : ::testing::Test {
    void SetUp() override
    {
        // The arrows picture is looked up from the executable's place in the bundle. The setting
        // is global, which is why TearDown resets it.
        platform::setExecutableFileForTesting(VELMO_BUNDLE_DIR "/Contents/MacOS/Velmo");
        // The window's corner (100, 50) and the list's corner (27, 243) enter into the menu
        // positions expected below; changing either means recalculating them.
        window.setGeometry(100, 50, 600, 421);
        list = new ListBoxPopup(&window);
        list->setGeometry(27, 243, 292, 121);
        list->setColumnCount(3);
        // Column 2 begins at 150 + 20 = 170 and takes the remaining width.
        list->setColumnWidths("150,20,*");
        list->setDefaultRowHeight(18);
        for (int r = 0; r < 20; ++r)
            list->addRow({QString("param %1").arg(r), "", QString("value %1").arg(r)});
        // Being a popup is set per cell, and the choices travel in the cell's tag. Other cells in
        // the same row and column stay ordinary.
        list->setCellType(5, 2, ListBoxPopup::TypePopup);
        list->setCellTag(5, 2, QStringList{"yes", "no", "auto"});
        list->onMenuAction = [this](int row, int column, const platform::PopupMenu::Item* item) {
            // A null item means that nothing was chosen. It is stored as an empty optional, which
            // differs from a choice with empty text.
            actions.append({row, column, item ? std::optional<QString>(item->text) : std::nullopt});
        };
        window.show();
    }
    void TearDown() override
    {
        // The responder holds a pointer to this fixture, so it must be removed before the fixture
        // is destroyed.
        platform::setPopupMenuResponder({});
        platform::setExecutableFileForTesting({});
    }

    // Answers the next menus with the given choice and notes where and with what they opened.
    void answerMenusWith(std::optional<int> choice)
    {
        // The returned number is an index into the menu's items, and an empty optional dismisses
        // the menu.
        platform::setPopupMenuResponder([this, choice](const platform::PopupMenu& menu, const QPoint& at) {
            menuPositions.append(at);
            for (const auto& item : menu.items())
                menuTexts.append(item.text);
            return choice;
        });
    }

    void clickCell(int row, int column)
    {
        // The cell's rectangle is in viewport coordinates, as the click needs, and already
        // reflects scrolling. The row must be in view for the click to land on it.
        testing_gui::click(list->viewport(), list->visualItemRect(list->item(row, column)).center());
    }

    struct Action {
        int row;
        int column;
        std::optional<QString> chosen;
        // Lets whole lists of actions be compared, including whether a choice was made at all.
        bool operator==(const Action&) const = default;
    };

    QWidget window;
    ListBoxPopup* list = nullptr;
    QList<Action> actions;
    QList<QPoint> menuPositions;
    QStringList menuTexts;
};

} // namespace

TEST_F(PopupFixture, MenuOpensUnderTheCellAndReportsTheChoice)
{
    // Scrolled so that the position must count rows from the top visible one: row 5 is then the
    // third row down, and its lower edge is at 3 x 18 = 54.
    list->setScrollPosition(3);
    ASSERT_EQ(list->scrollPosition(), 3);
    // Set by hand because the list otherwise learns its row height while painting, and nothing
    // here makes it paint before the click.
    list->MyRowHeight = 18;
    answerMenusWith(2);
    clickCell(5, 2);
    ASSERT_EQ(menuPositions.size(), 1);
    // 150 + 20 + 27 + 100 and 18 x (5 - 3 + 1) + 243 + 50.
    EXPECT_EQ(menuPositions.first(), QPoint(297, 347));
    EXPECT_EQ(menuTexts, (QStringList{"yes", "no", "auto"}));
    EXPECT_EQ(actions, (QList<Action>{{5, 2, QString("auto")}}));
    EXPECT_EQ(list->cell(5, 2), "value 5"); // only the owner writes the choice
    EXPECT_EQ(list->listIndex(), -1);       // the click went to the menu, not to the selection
}

// Dismissing is still reported to the owner, with no item, and leaves the cell's text alone.
TEST_F(PopupFixture, DismissedMenuReportsNil)
{
    answerMenusWith(std::nullopt);
    clickCell(5, 2);
    EXPECT_EQ(actions, (QList<Action>{{5, 2, std::nullopt}}));
    EXPECT_EQ(list->cell(5, 2), "value 5");
}

TEST_F(PopupFixture, CellWithoutChoicesGivesAnEmptyMenuAndNil)
{
    list->setCellType(6, 0, ListBoxPopup::TypePopup);
    // Index 0 is answered on purpose: an empty menu has no item there, so the report must be the
    // same as for a dismissed menu.
    answerMenusWith(0);
    clickCell(6, 0);
    EXPECT_TRUE(menuTexts.isEmpty());
    EXPECT_EQ(actions, (QList<Action>{{6, 0, std::nullopt}}));
    EXPECT_EQ(menuPositions.first().x(), 27 + 100); // column 0: the list's left plus the window's
}

// A click on an ordinary cell is offered to onCellClick first. Returning true ends it there, so
// row 1 is not selected; false lets the list select row 2.
TEST_F(PopupFixture, OtherCellsGoToTheOwnerAndThenToTheList)
{
    QList<QPair<int, int>> clicks;
    list->onCellClick = [&](int row, int column, int, int) {
        clicks.append({row, column});
        return row == 1; // row 1 handled by the owner
    };
    // Any menu opened by mistake would be answered and leave an entry in actions, which is checked
    // at the end.
    answerMenusWith(0);
    clickCell(1, 0);
    EXPECT_EQ(list->listIndex(), -1);
    clickCell(2, 0);
    EXPECT_EQ(list->listIndex(), 2);
    EXPECT_EQ(clicks, (QList<QPair<int, int>>{{1, 0}, {2, 0}}));
    EXPECT_TRUE(actions.isEmpty());
}

TEST_F(PopupFixture, ArrowsStandAtTheCellsRightEdgeUnlessTheOwnerPaints)
{
    const platform::PictureRef arrows = ListBoxPopup::popupArrows();
    ASSERT_TRUE(arrows);
    EXPECT_EQ(arrows->pixelColor(0, 0).alpha(), 0); // the cell shows through around the arrows
    list->setCell(5, 2, "a long value that cannot fit beside the arrows at all");
    // Showing the window has not painted yet, since no events were processed; the grab below does
    // it and fills this in.
    EXPECT_EQ(list->MyRowHeight, 0);
    QList<QPair<int, int>> ownerBackgrounds;
    list->onCellBackgroundPaint = [&](platform::Graphics&, int row, int column) {
        ownerBackgrounds.append({row, column});
        return false;
    };
    bool ownerSawText = false;
    // Would claim the text if it were asked, so a call that slipped through to the owner could not
    // go unnoticed.
    list->onCellTextPaint = [&](platform::Graphics&, int, int, int, int) { return ownerSawText = true; };

    const QImage drawn = list->viewport()->grab().toImage();
    EXPECT_EQ(list->MyRowHeight, 18);
    EXPECT_FALSE(ownerSawText); // CellTextPaint does not reach the owner
    EXPECT_TRUE(ownerBackgrounds.contains({5, 2}));
    // The background handler may also be called for the empty area below the last row, with a row
    // number equal to the row count. Here 20 x 18 = 360 is more than the viewport's height, so the
    // second half of the condition holds.
    EXPECT_TRUE(ownerBackgrounds.contains({list->rowCount(), 0}) || list->rowCount() * 18 >= list->viewport()->height());

    const QRect cell = list->visualItemRect(list->item(5, 2));
    const QImage cellImage = drawn.copy(cell);
    // The arrows sit against the cell's right edge and start at its top, so the area is cut at
    // cell width minus picture width.
    const QImage arrowsArea = cellImage.copy(cell.width() - arrows->width(), 0, arrows->width(), arrows->height());
    // Compares one pixel of the arrows themselves; it has to be an opaque one, as the cell's
    // background would mix in elsewhere.
    EXPECT_EQ(arrowsArea.convertToFormat(QImage::Format_ARGB32).pixelColor(7, 4), arrows->pixelColor(7, 4));

    // The owner takes the background over: no arrows, text still short of them.
    list->onCellBackgroundPaint = [](platform::Graphics& g, int, int) {
        g.setForeColor(Qt::white);
        g.fillRect(0, 0, g.width(), g.height());
        // Claiming the background leaves out the arrows too, but the text must keep its shortened
        // width.
        return true;
    };
    const QImage plain = list->viewport()->grab().toImage().copy(cell);
    // Covers the full cell height rather than the picture's, so that text running under the
    // arrows' place is caught at any height.
    const QRect arrowsRect(cell.width() - arrows->width(), 0, arrows->width(), cell.height());
    for (int x = arrowsRect.left(); x <= arrowsRect.right(); ++x)
        for (int y = 0; y < cell.height(); ++y)
            ASSERT_EQ(plain.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
}
