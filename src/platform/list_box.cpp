/*
 * Builds a list control on QTableWidget whose cells carry a type, a check mark, tags and a help
 * text, stored as data on the table's own items so that they move with their rows. ListBoxDelegate
 * paints a cell in layers, offering the background and the text to the owner's callbacks before
 * drawing its own. Clicks and keys are offered to the owner too, and an answer of true replaces
 * the default handling. Selection signals only set a flag; raiseChangeIfSelectionMoved later
 * compares the selected rows with those last reported and raises one change event. Column widths
 * are worked out again from a text specification when it, the column count or the viewport's size
 * changes.
 */
#include "platform/list_box.h"

#include "platform/key_text.h"
#include "platform/text.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>

namespace platform {

namespace {

// Where a cell keeps what the framework's list holds beside its text.
constexpr int kTypeRole = Qt::UserRole + 1;
// A role of the list's own rather than Qt::CheckStateRole, so the base delegate neither draws nor
// toggles a second check box.
constexpr int kCheckRole = Qt::UserRole + 2;
constexpr int kCellTagRole = Qt::UserRole + 3;
constexpr int kRowTagRole = Qt::UserRole + 4; // on the row's column-0 item
constexpr int kTextInset = 4;

} // namespace

// Draws every cell through the list's paint events and reports committed edits as CellAction.
class ListBoxDelegate : public QStyledItemDelegate {
public:
    explicit ListBoxDelegate(ListBox* list) : QStyledItemDelegate(list), m_list(list) {}

    // Paints from the bottom up: plain base, background, check box, text. The painter is moved so
    // that the cell's corner is (0, 0), and the owner's callbacks get the same coordinates. Each
    // callback runs between its own save and restore, so a pen, clip or transform it leaves behind
    // does not reach the next layer.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int row = index.row();
        const int column = index.column();
        const QRect rect = option.rect;
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);

        painter->save();
        painter->translate(rect.topLeft());
        // The view has already drawn the row's panel, the selection highlight among it; the cell starts
        // from the list's plain base, so that an owner who draws the background shows no highlight.
        painter->fillRect(QRect(0, 0, rect.width(), rect.height()), opt.palette.brush(QPalette::Base));
        bool ownerBackground = false;
        {
            painter->save();
            Graphics g(*painter, rect.width(), rect.height());
            ownerBackground = m_list->cellBackgroundPaint(g, row, column);
            painter->restore();
        }
        if (!ownerBackground) {
            // The style's item panel brings back the selection highlight that the base fill has
            // just covered.
            QStyleOptionViewItem background = opt;
            background.rect = QRect(0, 0, rect.width(), rect.height());
            background.text.clear();
            background.features &= ~QStyleOptionViewItem::HasCheckIndicator;
            m_list->style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, m_list);
        }

        int textX = kTextInset;
        if (m_list->cellType(row, column) == ListBox::TypeCheckbox) {
            QStyleOptionViewItem check = opt;
            check.rect = m_list->checkBoxRect(QRect(0, 0, rect.width(), rect.height()));
            check.state &= ~QStyle::State_HasFocus;
            check.state |= m_list->cellCheck(row, column) ? QStyle::State_On : QStyle::State_Off;
            m_list->style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, m_list);
            // right() is the last pixel inside the box, hence the 1: a box 16 pixels wide starting
            // at 2 ends at 17, and the text begins at 22.
            textX = check.rect.right() + 1 + kTextInset;
        }

        const QFontMetrics metrics(opt.font);
        // Centres the font's height in the row. With a row of 20, an ascent of 12 and a descent of
        // 4 the baseline is 14, so the text spans 2 to 18. The owner's text callback receives this
        // y; the default drawing below centres by alignment flags instead.
        const int baseline = (rect.height() + metrics.ascent() - metrics.descent()) / 2;
        bool ownerText = false;
        {
            painter->save();
            Graphics g(*painter, rect.width(), rect.height());
            g.font() = opt.font;
            ownerText = m_list->cellTextPaint(g, row, column, textX, baseline);
            painter->restore();
        }
        if (!ownerText) {
            // A row has room for one line, so only the first line of the cell's text is drawn,
            // shortened with an ellipsis when it is too wide.
            const QString shown = text::forDisplay(m_list->cell(row, column)).section('\n', 0, 0);
            const int width = rect.width() - textX - kTextInset;
            const QString elided = metrics.elidedText(shown, Qt::ElideRight, std::max(0, width));
            // The highlight is missing when the owner drew the background, and the text then keeps
            // its normal colour to stay readable on it.
            const bool highlighted = !ownerBackground && (opt.state & QStyle::State_Selected);
            painter->setFont(opt.font);
            painter->setPen(opt.palette.color(highlighted ? QPalette::HighlightedText : QPalette::Text));
            // Only the horizontal part of the stored alignment counts; a cell without one yields 0
            // and is drawn at the left.
            const Qt::Alignment horizontal = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask;
            painter->drawText(QRect(textX, 0, std::max(0, width), rect.height()),
                              (horizontal ? horizontal : Qt::AlignLeft) | Qt::AlignVCenter, elided);
        }
        painter->restore();
    }

    // Runs when an editor commits. The old text is saved before the base class overwrites it, and
    // the action is raised after the write, so a handler finds the new text in the cell. It is
    // raised even if the text did not change.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        m_list->m_textBeforeEdit = index.data(Qt::EditRole).toString();
        QStyledItemDelegate::setModelData(editor, model, index);
        m_list->cellAction(index.row(), index.column());
    }

private:
    ListBox* m_list;
};

ListBox::ListBox(QWidget* parent) : QTableWidget(parent)
{
    // A view does not own its delegate; this one is deleted because the list is its parent.
    setItemDelegate(new ListBoxDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setShowGrid(false);
    setWordWrap(false);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setMinimumSectionSize(0); // the layouts use columns as narrow as 20 pixels
    setHasHeading(false);

    // These handlers only mark the selection as dirty, because the signals can arrive in the
    // middle of a change, when the rows are not yet in their final state. The reset needs its own
    // connection: a selection model that is reset drops its selection without emitting
    // selectionChanged.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { markSelectionDirty(); });
    connect(model(), &QAbstractItemModel::rowsRemoved, this, [this] { markSelectionDirty(); });
    connect(model(), &QAbstractItemModel::modelReset, this, [this] { markSelectionDirty(); });
}

ListBox::~ListBox()
{
    // The model dies with the view's children, after this object has stopped being a ListBox.
    disconnect(model(), nullptr, this, nullptr);
    disconnect(selectionModel(), nullptr, this, nullptr);
    m_selectedRows.clear();
}

// --- Columns and heading

void ListBox::setColumnCount(int columns)
{
    const int old = QTableWidget::columnCount();
    QTableWidget::setColumnCount(columns);
    for (int c = old; c < columns; ++c) {
        // setHeading and setColumnAlignment use the header item without a null check, so each new
        // column must get one here. Add columns through this method, not through the base class.
        setHorizontalHeaderItem(c, new QTableWidgetItem());
        for (int r = 0; r < rowCount(); ++r)
            ensureItem(r, c);
    }
    layOutColumns();
}

void ListBox::setColumnWidths(const QString& spec)
{
    m_columnWidthsSpec = spec;
    layOutColumns();
}

void ListBox::layOutColumns()
{
    // Turns the comma-separated specification into pixel widths. "25%" is a share of the viewport,
    // "80" is pixels, and "*" or "2*" is a weighted share of what the others leave; a missing or
    // empty part counts as "*". For "25%,80,*,2*" in 400 pixels, the fixed columns take 180 and
    // the remaining 220 split into 73 and 146; the one pixel lost to rounding makes the last
    // column 147.
    const int columns = columnCount();
    if (columns == 0 || m_layingOut)
        return;
    // Setting a width can show or hide a scroll bar, which resizes the viewport and calls this
    // method again through resizeEvent. The flag makes that inner call return at once.
    m_layingOut = true;
    const int total = viewport()->width();
    const QStringList parts = m_columnWidthsSpec.split(',');
    // A width of -1 marks a column that is not fixed; such a column is sized by its weight.
    QList<double> fixed(columns, -1);
    QList<double> weight(columns, 0);
    double used = 0;
    double weights = 0;
    for (int c = 0; c < columns; ++c) {
        const QString part = c < parts.size() ? parts.at(c).trimmed() : QString();
        if (part.endsWith('%')) {
            fixed[c] = total * text::val(part.chopped(1)) / 100.0;
        } else if (part.isEmpty() || part.endsWith('*')) {
            const QString number = part.isEmpty() ? QString() : part.chopped(1).trimmed();
            weight[c] = number.isEmpty() ? 1.0 : text::val(number);
        } else {
            fixed[c] = text::val(part);
        }
        if (fixed[c] >= 0)
            used += fixed[c];
        weights += weight[c];
    }
    // When the fixed columns already exceed the viewport, nothing is left to share and the
    // weighted columns get width 0.
    const double left = std::max(0.0, total - used);
    int lastShared = -1;
    int sum = 0;
    for (int c = 0; c < columns; ++c) {
        int width = fixed[c] >= 0 ? int(fixed[c]) : (weights > 0 ? int(left * weight[c] / weights) : 0);
        if (fixed[c] < 0 && weight[c] > 0)
            lastShared = c;
        setColumnWidth(c, width);
        sum += width;
    }
    // Whole pixels lost to rounding go to the last shared column, so the columns fill the list.
    if (lastShared >= 0 && sum < total && weights > 0)
        setColumnWidth(lastShared, columnWidth(lastShared) + (total - sum));
    m_layingOut = false;
}

void ListBox::setHasHeading(bool on)
{
    horizontalHeader()->setVisible(on);
}

bool ListBox::hasHeading() const
{
    return !horizontalHeader()->isHidden();
}

void ListBox::setHeading(int column, const QString& text)
{
    if (column < 0)
        return;
    // A heading beyond the last column makes the list grow: heading 5 in a list of two columns
    // gives it six.
    if (column >= columnCount())
        setColumnCount(column + 1);
    horizontalHeaderItem(column)->setText(text);
}

QString ListBox::heading(int column) const
{
    const auto* item = column >= 0 && column < columnCount() ? horizontalHeaderItem(column) : nullptr;
    return item ? item->text() : QString();
}

void ListBox::setHeadings(const QString& tabJoined)
{
    const QStringList texts = tabJoined.split('\t');
    // Headings beyond the number of texts given keep what they had.
    for (int c = 0; c < texts.size(); ++c)
        setHeading(c, texts.at(c));
}

void ListBox::setColumnAlignment(int column, Qt::Alignment alignment)
{
    if (column < 0 || column >= columnCount())
        return;
    // The header item also serves as the record of the column's alignment: fillRow and addRows
    // copy it to the cells of later rows.
    horizontalHeaderItem(column)->setTextAlignment(alignment | Qt::AlignVCenter);
    for (int r = 0; r < rowCount(); ++r)
        ensureItem(r, column)->setTextAlignment(alignment | Qt::AlignVCenter);
}

void ListBox::setColumnsResizable(bool resizable)
{
    // Fixed stops only the user's dragging; layOutColumns can still set the widths.
    horizontalHeader()->setSectionResizeMode(resizable ? QHeaderView::Interactive : QHeaderView::Fixed);
}

void ListBox::setDefaultRowHeight(int pixels)
{
    // Zero or less asks for a height taken from the font: 16 pixels of text give a row of 20.
    const int height = pixels > 0 ? pixels : fontMetrics().height() + 4;
    // The header's minimum is lowered before the height is set, so that rows smaller than it are
    // possible. It is never raised here.
    verticalHeader()->setMinimumSectionSize(std::min(height, verticalHeader()->minimumSectionSize()));
    verticalHeader()->setDefaultSectionSize(height);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

void ListBox::setMultipleSelection(bool multiple)
{
    setSelectionMode(multiple ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

// --- Rows

int ListBox::addRow(const QStringList& cells)
{
    const int row = rowCount();
    insertRow(row, cells);
    return row;
}

void ListBox::insertRow(int row, const QStringList& cells)
{
    // A row out of range is moved to the nearest end: in a list of three rows, -1 inserts at the
    // top and 99 appends as row 3.
    row = std::clamp(row, 0, rowCount());
    // Without a column there would be no cell to hold the text, nor the row's tag.
    if (columnCount() == 0)
        setColumnCount(1);
    QTableWidget::insertRow(row);
    fillRow(row, cells);
    // Records the row after clamping, which is where the new row really went.
    m_lastIndex = row;
    raiseChangeIfSelectionMoved();
}

void ListBox::addRows(const QList<NewRow>& rows)
{
    if (rows.isEmpty())
        return;
    if (columnCount() == 0)
        setColumnCount(1);
    const int first = rowCount();
    // All the rows are made in one step, so the view handles one insertion instead of one for each
    // row.
    setRowCount(first + int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const NewRow& row = rows.at(r);
        for (int c = 0; c < columnCount(); ++c) {
            // The item is complete before the table holds it: the table then tells the view once.
            auto* cellItem = new QTableWidgetItem(c < row.cells.size() ? row.cells.at(c) : QString());
            cellItem->setData(kTypeRole, TypeDefault);
            // The type must be set before this call, which derives the flags from it.
            applyFlags(cellItem);
            if (const auto* header = horizontalHeaderItem(c); header && header->textAlignment())
                cellItem->setTextAlignment(Qt::Alignment(header->textAlignment()));
            if (c < row.helpTags.size())
                cellItem->setToolTip(text::forDisplay(row.helpTags.at(c)));
            if (c == 0)
                cellItem->setData(kRowTagRole, row.tag);
            setItem(first + r, c, cellItem);
        }
    }
    m_lastIndex = rowCount() - 1;
    raiseChangeIfSelectionMoved();
}

void ListBox::fillRow(int row, const QStringList& cells)
{
    for (int c = 0; c < columnCount(); ++c) {
        auto* item = ensureItem(row, c);
        // Missing texts give empty cells, and texts beyond the last column are dropped.
        item->setText(c < cells.size() ? cells.at(c) : QString());
        if (const auto* header = horizontalHeaderItem(c); header && header->textAlignment())
            item->setTextAlignment(Qt::Alignment(header->textAlignment()));
    }
}

void ListBox::removeRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    // The view would move the current cell, and with it the selection, to a neighbour.
    if (currentIndex().row() == row)
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    QTableWidget::removeRow(row);
    raiseChangeIfSelectionMoved();
}

void ListBox::deleteAllRows()
{
    // Only the rows go; columns, headings and widths stay, ready for the list to be filled again.
    setRowCount(0);
    m_lastIndex = -1;
    raiseChangeIfSelectionMoved();
}

// --- Cells

QTableWidgetItem* ListBox::itemAt(int row, int column) const
{
    // Takes a row and a column, unlike the QTableWidget::itemAt it hides, which takes a position
    // in pixels. The cell getters rely on the null result to return an empty or default value for
    // a cell out of range.
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return nullptr;
    return item(row, column);
}

QTableWidgetItem* ListBox::ensureItem(int row, int column)
{
    // The cell setters go through here, so that writing to a cell out of range does nothing, while
    // a cell in range gets its item on first use.
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return nullptr;
    auto* cellItem = item(row, column);
    if (!cellItem) {
        cellItem = new QTableWidgetItem();
        cellItem->setData(kTypeRole, TypeDefault);
        applyFlags(cellItem);
        setItem(row, column, cellItem);
    }
    return cellItem;
}

void ListBox::applyFlags(QTableWidgetItem* item) const
{
    // The flags are replaced as a whole. A new QTableWidgetItem is editable by default, so without
    // this each cell would open an editor on a double click, whatever its type.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (item->data(kTypeRole).toInt() == TypeEditable)
        flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
}

QString ListBox::cell(int row, int column) const
{
    const auto* cellItem = itemAt(row, column);
    return cellItem ? cellItem->text() : QString();
}

void ListBox::setCell(int row, int column, const QString& text)
{
    if (auto* cellItem = ensureItem(row, column))
        cellItem->setText(text);
}

int ListBox::cellType(int row, int column) const
{
    const auto* cellItem = itemAt(row, column);
    return cellItem ? cellItem->data(kTypeRole).toInt() : TypeDefault;
}

void ListBox::setCellType(int row, int column, int type)
{
    if (auto* cellItem = ensureItem(row, column)) {
        // Store the type first, since applyFlags reads it back from the item.
        cellItem->setData(kTypeRole, type);
        applyFlags(cellItem);
    }
}

bool ListBox::cellCheck(int row, int column) const
{
    const auto* cellItem = itemAt(row, column);
    return cellItem && cellItem->data(kCheckRole).toBool();
}

void ListBox::setCellCheck(int row, int column, bool checked)
{
    if (auto* cellItem = ensureItem(row, column))
        cellItem->setData(kCheckRole, checked);
}

Variant ListBox::cellTag(int row, int column) const
{
    const auto* cellItem = itemAt(row, column);
    return cellItem ? cellItem->data(kCellTagRole) : Variant();
}

void ListBox::setCellTag(int row, int column, const Variant& tag)
{
    if (auto* cellItem = ensureItem(row, column))
        cellItem->setData(kCellTagRole, tag);
}

QString ListBox::cellHelpTag(int row, int column) const
{
    const auto* cellItem = itemAt(row, column);
    return cellItem ? cellItem->toolTip() : QString();
}

void ListBox::setCellHelpTag(int row, int column, const QString& help)
{
    if (auto* cellItem = ensureItem(row, column))
        cellItem->setToolTip(text::forDisplay(help));
}

Variant ListBox::rowTag(int row) const
{
    // The tag sits on the item in column 0, so it follows its row when rows above are inserted or
    // removed.
    const auto* first = itemAt(row, 0);
    return first ? first->data(kRowTagRole) : Variant();
}

void ListBox::setRowTag(int row, const Variant& tag)
{
    if (auto* first = ensureItem(row, 0))
        first->setData(kRowTagRole, tag);
}

void ListBox::invalidateCell(int row, int column)
{
    if (row < 0 || row >= rowCount())
        return;
    // A negative column stands for the whole row. update() only schedules the painting, so several
    // calls in a row cost one repaint.
    if (column < 0) {
        for (int c = 0; c < columnCount(); ++c)
            viewport()->update(visualRect(model()->index(row, c)));
    } else if (column < columnCount()) {
        viewport()->update(visualRect(model()->index(row, column)));
    }
}

void ListBox::editCell(int row, int column)
{
    auto* cellItem = ensureItem(row, column);
    if (!cellItem)
        return;
    // The view refuses to edit an item without this flag, so it is lent to the cell just for
    // opening the editor.
    cellItem->setFlags(cellItem->flags() | Qt::ItemIsEditable);
    editItem(cellItem);
    applyFlags(cellItem); // the open editor keeps working; later clicks follow the cell's own type
}

// --- Selection

int ListBox::listIndex() const
{
    // With several rows selected, the topmost one is the answer; -1 means none.
    for (int r = 0; r < rowCount(); ++r)
        if (isSelected(r))
            return r;
    return -1;
}

void ListBox::setListIndex(int row)
{
    // A row out of range, such as -1, clears the selection.
    if (row < 0 || row >= rowCount()) {
        clearSelection();
    } else {
        selectionModel()->select(model()->index(row, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // The current cell must follow, or the arrow keys would go on from the old row. NoUpdate
        // keeps this call from touching the selection just made.
        selectionModel()->setCurrentIndex(model()->index(row, 0), QItemSelectionModel::NoUpdate);
    }
    raiseChangeIfSelectionMoved();
}

bool ListBox::isSelected(int row) const
{
    return row >= 0 && row < rowCount() && selectionModel()->isRowSelected(row, QModelIndex());
}

void ListBox::setSelected(int row, bool selected)
{
    if (row < 0 || row >= rowCount() || isSelected(row) == selected)
        return;
    // The selection model does not know the view's selection mode: a plain Select would add a
    // second row to a single selection. setListIndex clears the old row first.
    if (selected && selectionMode() == QAbstractItemView::SingleSelection) {
        setListIndex(row);
        return;
    }
    selectionModel()->select(model()->index(row, 0), (selected ? QItemSelectionModel::Select
                                                               : QItemSelectionModel::Deselect) |
                                                         QItemSelectionModel::Rows);
    raiseChangeIfSelectionMoved();
}

int ListBox::selectedCount() const
{
    return int(selectionModel()->selectedRows().size());
}

int ListBox::scrollPosition() const
{
    // The list scrolls by whole items, so the bar's value counts rows, not pixels.
    return rowCount() == 0 ? 0 : verticalScrollBar()->value();
}

void ListBox::setScrollPosition(int row)
{
    // The bar limits the value to its range, so one of the last rows may be visible without being
    // at the top.
    verticalScrollBar()->setValue(row);
}

void ListBox::markSelectionDirty()
{
    // While the flag is set a queued call is already on its way, so a burst of signals queues one.
    // If the event is raised before that call runs, it finds the flag cleared and does nothing.
    if (m_selectionDirty)
        return;
    m_selectionDirty = true;
    // Every path of this class raises the event before it returns; this catches the rest (changes
    // made through the Qt interface directly) at the event loop's next turn.
    QMetaObject::invokeMethod(this, [this] { raiseChangeIfSelectionMoved(); }, Qt::QueuedConnection);
}

void ListBox::raiseChangeIfSelectionMoved()
{
    if (!m_selectionDirty)
        return;
    // Cleared before the handler runs, so that a selection change made inside the handler is
    // noticed as a new one.
    m_selectionDirty = false;
    // Example: with row 2 selected, a row inserted at 0 moves both the selection and the
    // remembered index to 3; the lists are equal and no event is raised.
    QList<QPersistentModelIndex> now;
    for (int r = 0; r < rowCount(); ++r)
        if (isSelected(r))
            now.append(QPersistentModelIndex(model()->index(r, 0)));
    // Persistent indexes follow their rows when others are inserted or removed: only a real change
    // of the selected rows (or the loss of a selected row) counts.
    if (now == m_selectedRows)
        return;
    // Stored before change() is called: a handler that changes the selection again is then
    // compared with the present rows, not with the old ones.
    m_selectedRows = now;
    change();
}

// --- Events

void ListBox::change()
{
    if (onChange)
        onChange();
}

void ListBox::cellAction(int row, int column)
{
    if (onCellAction)
        onCellAction(row, column);
}

bool ListBox::cellBackgroundPaint(Graphics& g, int row, int column)
{
    // False, also when no handler is set, tells the delegate to draw the background itself.
    return onCellBackgroundPaint && onCellBackgroundPaint(g, row, column);
}

bool ListBox::cellTextPaint(Graphics& g, int row, int column, int x, int y)
{
    return onCellTextPaint && onCellTextPaint(g, row, column, x, y);
}

bool ListBox::cellClick(int row, int column, int x, int y)
{
    return onCellClick && onCellClick(row, column, x, y);
}

bool ListBox::keyDown(const QString& key)
{
    return onKeyDown && onKeyDown(key);
}

bool ListBox::event(QEvent* event)
{
    // Key presses change the selection inside the base class, so the check comes after it; by then
    // the table is consistent and the handler may use it.
    const bool handled = QTableWidget::event(event);
    raiseChangeIfSelectionMoved();
    return handled;
}

bool ListBox::viewportEvent(QEvent* event)
{
    // Mouse events arrive at the viewport and come through here rather than through event(), so
    // the same check is needed.
    const bool handled = QTableWidget::viewportEvent(event);
    raiseChangeIfSelectionMoved();
    return handled;
}

void ListBox::showEvent(QShowEvent* event)
{
    QTableWidget::showEvent(event);
    if (!m_opened) {
        // Set before the call, so that a handler which hides and shows the list does not run a
        // second time.
        m_opened = true;
        if (onOpen)
            onOpen();
    }
}

void ListBox::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    layOutColumns();
}

void ListBox::paintEvent(QPaintEvent* event)
{
    QTableWidget::paintEvent(event);
    // The rows below the last one are painted as empty cells, and their backgrounds are the owner's
    // to draw as well.
    const int height = verticalHeader()->defaultSectionSize();
    // A height of 0 would never move y forward, and the loop below would not end.
    if (height <= 0 || columnCount() == 0)
        return;
    int y = 0;
    if (rowCount() > 0) {
        const int last = rowCount() - 1;
        // The position already includes scrolling, so y is where the last row ends on the screen.
        y = rowViewportPosition(last) + rowHeight(last);
    }
    QPainter painter(viewport());
    // The owner is asked about row numbers from rowCount() upward and must accept them. With three
    // rows of 20 pixels in a viewport of 100, rows 3 and 4 are offered at y 60 and 80. The answer
    // is ignored, as an empty cell has no default drawing left to do.
    for (int row = rowCount(); y < viewport()->height(); ++row, y += height) {
        for (int c = 0; c < columnCount(); ++c) {
            painter.save();
            painter.translate(columnViewportPosition(c), y);
            Graphics g(painter, columnWidth(c), height);
            cellBackgroundPaint(g, row, c);
            painter.restore();
        }
    }
}

QRect ListBox::checkBoxRect(const QRect& cellRect) const
{
    // Both the painting and the click test take the box from here, each with the cell at (0, 0),
    // so the place that reacts is the one drawn. The style decides the size and the vertical
    // position; the left edge is set 2 pixels into the cell.
    QStyleOptionViewItem option;
    option.initFrom(this);
    option.rect = cellRect;
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    QRect box = style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
    box.moveLeft(cellRect.left() + 2);
    return box;
}

void ListBox::toggleCheckByUser(int row, int column)
{
    // The new state is stored before the action is raised, so the handler reads it with cellCheck.
    // A setCellCheck from the program raises no action.
    setCellCheck(row, column, !cellCheck(row, column));
    invalidateCell(row, column);
    cellAction(row, column);
}

void ListBox::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && event->button() == Qt::LeftButton) {
        const QRect rect = visualRect(index);
        const QPoint inCell = event->position().toPoint() - rect.topLeft();
        // The owner sees a left click first, in the cell's own coordinates: a click at x 131 in a
        // cell that starts at 120 is passed as 11. If it answers true, the press neither toggles,
        // selects nor edits.
        if (cellClick(index.row(), index.column(), inCell.x(), inCell.y())) {
            event->accept();
            return;
        }
        if (cellType(index.row(), index.column()) == TypeCheckbox &&
            checkBoxRect(QRect(QPoint(0, 0), rect.size())).contains(inCell)) {
            toggleCheckByUser(index.row(), index.column());
        }
    }
    // Reached after a toggle as well, so a click on a check box also selects its row.
    QTableWidget::mousePressEvent(event);
}

void ListBox::keyPressEvent(QKeyEvent* event)
{
    const QString key = keyText(*event);
    // Keys without text, such as the arrows, skip the owner and go on to the table's own
    // navigation.
    if (!key.isEmpty() && keyDown(key)) {
        event->accept();
        return;
    }
    // The space bar toggles the check box of the current cell, as a click on it does.
    const QModelIndex current = currentIndex();
    if (event->key() == Qt::Key_Space && current.isValid() && state() != EditingState &&
        cellType(current.row(), current.column()) == TypeCheckbox) {
        toggleCheckByUser(current.row(), current.column());
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

} // namespace platform
