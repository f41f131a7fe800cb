#pragma once
// A list box whose cells of type TypePopup (99) act as popup menus. The owner stores the choices as a
// QStringList in the cell's tag and the shown value as the cell's text; the list draws the popup
// arrows at the cell's right edge and its text short of them, and a click on the cell pops up a menu
// of the choices at the cell. When the menu has closed, MenuAction tells the owner the chosen item, or
// nullptr when none was chosen; the list never changes the cell's text itself.
//
// Owner events: onCellBackgroundPaint (raised first for every cell background; True means the owner
// drew it, and no arrows are drawn), onCellClick (for cells that are not popup cells), onMenuAction,
// and every other event of ListBox. CellTextPaint does not reach the owner.

#include "platform/list_box.h"
#include "platform/picture.h"
#include "platform/popup_menu.h"

#include <functional>

class ListBoxPopup : public platform::ListBox {
    Q_OBJECT
public:
    static constexpr int TypePopup = 99;

    explicit ListBoxPopup(QWidget* parent = nullptr);

    // The height of a cell's drawing area, taken at the first cell background that the owner does not
    // draw or the first popup cell's text, whichever comes first; 0 before. Never reset.
    int MyRowHeight = 0;

    // Pops up the menu of the cell's choices at the cell and raises MenuAction.
    void ShowMenu(int row, int column);
    // The left edge of a column in the list's own coordinates: the sum of the widths before it.
    int GetCellX(int column) const;
    // MyRowHeight x (row - scrollPosition() + 1).
    int GetCellY(int row) const;

    // The popup-arrows picture "BB_PopupArrows.tif" of the bundle's resources: loaded on first use and
    // kept; none while the file is missing (it is looked for again at the next call).
    static platform::PictureRef popupArrows();

    std::function<void(int row, int column, const platform::PopupMenu::Item* item)> onMenuAction;

protected:
    bool cellBackgroundPaint(platform::Graphics& g, int row, int column) override;
    bool cellTextPaint(platform::Graphics& g, int row, int column, int x, int y) override;
    bool cellClick(int row, int column, int x, int y) override;

private:
    bool isPopupCell(int row, int column) const;
};
