/*
 * Paints and runs the list cells that act as popup menus. The background pass puts the arrows at
 * the right edge and the text pass fits the text into the width they leave. Either pass can record
 * the drawing height in MyRowHeight, from which GetCellY places the menu, so a cell must have been
 * painted before ShowMenu can find the right height. A click on a popup cell goes to ShowMenu,
 * which waits for the choice and hands it to the owner.
 */
#include "toolbox/list_box_popup.h"

#include "platform/cooperative_thread.h"
#include "platform/special_folder.h"

#include <QStringList>

ListBoxPopup::ListBoxPopup(QWidget* parent) : ListBox(parent) {}

platform::PictureRef ListBoxPopup::popupArrows()
{
    static platform::PictureRef kept;
    if (!kept)
        kept = platform::openPicture(platform::SpecialFolder::resources().child("BB_PopupArrows.tif").path());
    return kept;
}

bool ListBoxPopup::isPopupCell(int row, int column) const
{
    // The row is checked first, so cellType is not asked about a row outside the list.
    return row >= 0 && row < rowCount() && cellType(row, column) == TypePopup;
}

bool ListBoxPopup::cellBackgroundPaint(platform::Graphics& g, int row, int column)
{
    if (ListBox::cellBackgroundPaint(g, row, column))
        return true;
    // Taken before the popup test, so an ordinary cell can supply the height too.
    if (MyRowHeight == 0)
        MyRowHeight = g.height();
    if (!isPopupCell(row, column))
        return false;
    const platform::PictureRef arrows = popupArrows();
    if (arrows)
        g.drawPicture(arrows, g.width() - arrows->width(), 0);
    return true;
}

bool ListBoxPopup::cellTextPaint(platform::Graphics& g, int row, int column, int x, int y)
{
    if (!isPopupCell(row, column))
        return false;
    if (MyRowHeight == 0)
        MyRowHeight = g.height();
    const platform::PictureRef arrows = popupArrows();
    const int arrowsWidth = arrows ? arrows->width() : 0;
    g.setForeColor(palette().color(isSelected(row) ? QPalette::HighlightedText : QPalette::Text));
    // The width never falls below 1: a cell 20 wide with arrows of 16 and x at 6 would otherwise
    // give -2.
    g.drawString(cell(row, column), x, y, std::max(1, g.width() - arrowsWidth - x), true);
    return true;
}

bool ListBoxPopup::cellClick(int row, int column, int x, int y)
{
    if (isPopupCell(row, column)) {
        ShowMenu(row, column);
        return true;
    }
    return ListBox::cellClick(row, column, x, y);
}

void ListBoxPopup::ShowMenu(int row, int column)
{
    const QWidget* top = window();
    const QPoint inWindow = mapTo(top, QPoint(0, 0));
    const QPoint windowOrigin = top->geometry().topLeft(); // the content area on the screen
    const int x = GetCellX(column) + inWindow.x() + windowOrigin.x();
    const int y = GetCellY(row) + inWindow.y() + windowOrigin.y();

    // A tag that holds no list of texts gives an empty menu, which closes with no choice.
    platform::PopupMenu menu;
    // The loop walks its own list, so a thread that replaces the tag during a yield does not
    // disturb it.
    for (const QString& choice : cellTag(row, column).toStringList()) {
        menu.append(choice);
        platform::yieldToOthers();
    }
    const std::optional<platform::PopupMenu::Item> chosen = menu.popUp(QPoint(x, y), this);
    // The item pointer refers to a local value and is valid only until the handler returns.
    if (onMenuAction)
        onMenuAction(row, column, chosen ? &*chosen : nullptr);
}

int ListBoxPopup::GetCellX(int column) const
{
    int x = 0;
    // A column past the last gives the width of all columns together, a negative one gives 0.
    for (int i = 0; i < column && i < columnCount(); ++i) {
        x += actualColumnWidth(i);
        platform::yieldToOthers();
    }
    return x;
}

int ListBoxPopup::GetCellY(int row) const
{
    // With a height of 20 and a scroll position of 3, row 5 gives 20 x (5 - 3 + 1) = 60. The
    // product is formed in 64 bits, so a high row number does not overflow it.
    return int(std::int64_t(MyRowHeight) * (std::int64_t(row) - scrollPosition() + 1));
}
