#pragma once
// The list box: rows of text cells with per-cell types, check boxes, tags and help tags, a heading
// row, column widths given as a spec ("7*,15*,25,25"), owner-drawn cells and the list events.
//
// Events reach the owner through the handler members (onChange, onCellAction, ...); a handler that is
// not set does nothing and a Boolean event then answers False. A subclass that handles an event
// itself overrides the protected virtual of the same name and calls the base to raise the owner's
// handler where it wants to.
//
// Change is raised synchronously whenever the set of selected rows changes, by the user or by code
// (setListIndex, setSelected, removing the selected row, deleteAllRows), before the changing call
// returns; inserting rows elsewhere does not raise it. CellAction is raised only for the user's own
// edits: when an edit of an editable cell is committed, or a check box cell is toggled by a click or
// the space bar.

#include "platform/graphics.h"
#include "platform/variant.h"

#include <QList>
#include <QPersistentModelIndex>
#include <QString>
#include <QStringList>
#include <QTableWidget>

#include <functional>

namespace platform {

class ListBox : public QTableWidget {
    Q_OBJECT
public:
    // The framework's cell types. Any other number may be stored too; such a cell is drawn and behaves
    // as a plain text cell that is not edited in place.
    static constexpr int TypeDefault = 0;
    static constexpr int TypeNormal = 1;
    static constexpr int TypeCheckbox = 2;
    static constexpr int TypeEditable = 3;

    explicit ListBox(QWidget* parent = nullptr);
    ~ListBox() override;

    // --- Columns and heading
    void setColumnCount(int columns);
    int columnCount() const { return QTableWidget::columnCount(); }
    // Widths by column, separated by commas: "25" pixels, "40%" of the list's width, "3*" a share
    // of what the fixed and percent columns leave ("*" alone is "1*"); columns without an entry take
    // "*". The widths are laid out again whenever the list is resized.
    void setColumnWidths(const QString& spec);
    QString columnWidths() const { return m_columnWidthsSpec; }
    // The displayed width of a column, in pixels.
    int actualColumnWidth(int column) const { return columnWidth(column); }
    void setHasHeading(bool on);
    bool hasHeading() const;
    void setHeading(int column, const QString& text);
    QString heading(int column) const;
    // All headings at once: the texts joined by tab characters.
    void setHeadings(const QString& tabJoined);
    void setColumnAlignment(int column, Qt::Alignment alignment);
    // Whether the user may drag the column borders (on by default).
    void setColumnsResizable(bool resizable);
    // Row height in pixels; -1 takes it from the font.
    void setDefaultRowHeight(int pixels);
    // Single (one row at a time, the default) or multiple selection.
    void setMultipleSelection(bool multiple);

    // --- Rows
    int rowCount() const { return QTableWidget::rowCount(); }
    // Appends a row holding the given texts, one a column; returns its index.
    int addRow(const QStringList& cells = {});
    using QTableWidget::insertRow;
    void insertRow(int row, const QStringList& cells);
    // A row to append with addRows: its texts and the help tags of its first cells, one a column,
    // and its row tag.
    struct NewRow {
        QStringList cells;
        QStringList helpTags;
        Variant tag;
    };
    // Appends the rows in one step: what addRow, setCellHelpTag and setRowTag would leave, without
    // the view following every row (a list of a thousand shares fills in a fraction of the time).
    void addRows(const QList<NewRow>& rows);
    // The index of the row most recently added or inserted, -1 when none.
    int lastIndex() const { return m_lastIndex; }
    // Removes the row; when it was selected, no other row becomes selected in its place.
    void removeRow(int row);
    void deleteAllRows();

    // --- Cells (rows and columns count from 0; out-of-range cells read as empty and ignore writes)
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    int cellType(int row, int column) const;
    void setCellType(int row, int column, int type);
    bool cellCheck(int row, int column) const;
    void setCellCheck(int row, int column, bool checked);
    Variant cellTag(int row, int column) const;
    void setCellTag(int row, int column, const Variant& tag);
    QString cellHelpTag(int row, int column) const;
    void setCellHelpTag(int row, int column, const QString& help);
    Variant rowTag(int row) const;
    void setRowTag(int row, const Variant& tag);
    // Repaints one cell (column -1: the whole row).
    void invalidateCell(int row, int column);
    // Starts editing a cell of any type as editable text.
    void editCell(int row, int column);
    // While CellAction runs for a committed edit: the text the cell held before that edit.
    QString textBeforeEdit() const { return m_textBeforeEdit; }

    // --- Selection and scrolling
    // The first selected row, or -1.
    int listIndex() const;
    // Selects the row alone (-1: deselects every row).
    void setListIndex(int row);
    bool isSelected(int row) const;
    void setSelected(int row, bool selected);
    int selectedCount() const;
    // The index of the first visible row.
    int scrollPosition() const;
    void setScrollPosition(int row);

    // --- Events for the owner
    // Once, when the list is first shown (its window opens).
    std::function<void()> onOpen;
    std::function<void()> onChange;
    std::function<void(int row, int column)> onCellAction;
    // True: the owner has drawn the cell's background (also for the empty rows below the last row),
    // and the list draws no background, no selection highlight there.
    std::function<bool(Graphics& g, int row, int column)> onCellBackgroundPaint;
    // x and y: where the list would put the text (y is the baseline). True: the owner has drawn it.
    std::function<bool(Graphics& g, int row, int column, int x, int y)> onCellTextPaint;
    // A mouse press on a cell, x and y within the cell. True: handled, the list does nothing more.
    std::function<bool(int row, int column, int x, int y)> onCellClick;
    // A key typed while the list has the focus: its text (Delete "\x7f", Backspace "\x08").
    // True: handled, the list does not act on it.
    std::function<bool(const QString& key)> onKeyDown;

protected:
    virtual void change();
    virtual void cellAction(int row, int column);
    virtual bool cellBackgroundPaint(Graphics& g, int row, int column);
    virtual bool cellTextPaint(Graphics& g, int row, int column, int x, int y);
    virtual bool cellClick(int row, int column, int x, int y);
    virtual bool keyDown(const QString& key);

    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class ListBoxDelegate;

    QTableWidgetItem* itemAt(int row, int column) const;
    QTableWidgetItem* ensureItem(int row, int column);
    void fillRow(int row, const QStringList& cells);
    void applyFlags(QTableWidgetItem* item) const;
    void layOutColumns();
    // Qt reports selection changes from inside its own bookkeeping, where the owner's handler must
    // not yet change the list; the change is noted there and raised as soon as Qt has returned.
    void markSelectionDirty();
    void raiseChangeIfSelectionMoved();
    QRect checkBoxRect(const QRect& cellRect) const;
    void toggleCheckByUser(int row, int column);

    QString m_columnWidthsSpec;
    QString m_textBeforeEdit;
    QList<QPersistentModelIndex> m_selectedRows; // the selection the owner last heard of
    int m_lastIndex = -1;
    bool m_selectionDirty = false;
    bool m_opened = false;
    bool m_layingOut = false;
};

} // namespace platform
