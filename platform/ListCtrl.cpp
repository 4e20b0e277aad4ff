/*
 * Puts a report-style list on top of a Qt table and tells the parent window about user actions
 * through WM_NOTIFY. Qt signals and Alt key presses are turned into notification records, while a
 * filling flag mutes the signals that inserting, deleting and setting text would raise. Each row
 * has an entry in a parallel vector of picture indexes, which has to change together with the
 * table's rows. Columns come first, then rows, since a row can't be inserted into a table without
 * columns.
 */
#include "platform/ListCtrl.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QTableWidget>

#include "platform/Gdi.h"
#include "platform/QtText.h"
#include "platform/WndHost.h"

using platform::FromQt;
using platform::ToQt;

namespace {

// A row's height leaves this many pixels above and below its picture.
constexpr int kRowPadding = 2;

class ListTable : public QTableWidget {
public:
    ListTable(QWidget* parent, std::function<void(UINT)> onAltKey)
        : QTableWidget(parent), m_onAltKey(std::move(onAltKey)) {}

protected:
    // Keys pressed with Alt go to the parent as LVN_KEYDOWN; the list has no use for them.
    void keyPressEvent(QKeyEvent* event) override {
        // Zero means the key has no virtual key code. While a cell is being edited, Alt
        // combinations stay with Qt.
        const UINT key = platform::VirtualKeyFromQt(event->key());
        if ((event->modifiers() & Qt::AltModifier) && key != 0 && state() != EditingState) {
            m_onAltKey(key);
            event->accept();
            return;
        }
        QTableWidget::keyPressEvent(event);
    }

private:
    std::function<void(UINT)> m_onAltKey;
};

} // namespace

CImageList::CImageList() = default;
CImageList::~CImageList() = default;

// Drops the pictures held so far, so indexes and pointers handed out earlier no longer hold. A
// size that isn't positive leaves the list as it was.
BOOL CImageList::Create(int cx, int cy) {
    if (cx <= 0 || cy <= 0)
        return FALSE;
    m_size = CSize(cx, cy);
    m_pictures.clear();
    return TRUE;
}

// A null or empty bitmap still adds a transparent picture, so indexes stay in step with the calls.
// Others are scaled to fit and centred: 32x16 in a 16x16 list becomes 16x8, drawn 4 pixels down.
int CImageList::Add(const CBitmap* bitmap) {
    auto picture = std::make_unique<QPixmap>(m_size.cx, m_size.cy);
    picture->fill(Qt::transparent);
    if (bitmap && bitmap->Image() && !bitmap->Image()->isNull()) {
        const QImage scaled = bitmap->Image()->scaled(m_size.cx, m_size.cy, Qt::KeepAspectRatio,
                                                      Qt::SmoothTransformation);
        QPainter painter(picture.get());
        painter.drawImage((m_size.cx - scaled.width()) / 2, (m_size.cy - scaled.height()) / 2,
                          scaled);
    }
    m_pictures.push_back(std::move(picture));
    return static_cast<int>(m_pictures.size()) - 1;
}

int CImageList::GetImageCount() const {
    return static_cast<int>(m_pictures.size());
}

const QPixmap* CImageList::Picture(int index) const {
    return index >= 0 && index < GetImageCount() ? m_pictures[static_cast<size_t>(index)].get()
                                                 : nullptr;
}

CListCtrl::~CListCtrl() = default;

QWidget* CListCtrl::CreateInDialog(QWidget* dialogWidget, CWnd* dialog, UINT id) {
    // The dialog's widget owns the table as its Qt parent.
    auto* table = new ListTable(dialogWidget, [this](UINT key) { NotifyKey(key); });
    AttachWidget(table, dialog, id);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    // These triggers open an editor only on cells flagged editable, which InsertItem does for the
    // editable column alone.
    table->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked);
    // Tab then moves on to the dialog's next control instead of the next cell.
    table->setTabKeyNavigation(false);
    table->setFocusPolicy(Qt::StrongFocus);
    // The selection, not the current cell: a click makes the row current before it selects it,
    // so the current cell's signal would come while the old row is still the selected one.
    QObject::connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, table,
                     [this] { Notify(LVN_ITEMCHANGED, GetNextItem(-1, LVNI_SELECTED), 0); });
    // The cell already holds the new text here, so the parent can read it with GetItemText while
    // handling the message.
    QObject::connect(table, &QTableWidget::itemChanged, table, [this](QTableWidgetItem* item) {
        Notify(LVN_ENDLABELEDIT, item->row(), item->column());
    });
    return table;
}

QTableWidget* CListCtrl::Table() const {
    return qobject_cast<QTableWidget*>(m_pWidget);
}

// The item is -1 when a selection change leaves no row selected. The record lives on this stack
// frame, so a handler must not keep its address.
void CListCtrl::Notify(UINT code, int item, int subItem) {
    if (m_bFilling || !GetParent())
        return;
    NMLISTVIEW note{{this, m_nID, code}, item, subItem};
    GetParent()->SendMessage(WM_NOTIFY, m_nID, reinterpret_cast<LPARAM>(&note));
}

void CListCtrl::NotifyKey(UINT key) {
    if (!GetParent())
        return;
    NMLVKEYDOWN note{{this, m_nID, LVN_KEYDOWN}, key};
    GetParent()->SendMessage(WM_NOTIFY, m_nID, reinterpret_cast<LPARAM>(&note));
}

// Returns the column's position, or -1 if it would leave a gap. Rows already present get no cells
// in the new column, and SetItemText fails on those.
int CListCtrl::InsertColumn(int column, const char* heading, int width) {
    QTableWidget* table = Table();
    if (!table || column < 0 || column > table->columnCount())
        return -1;
    table->insertColumn(column);
    table->setHorizontalHeaderItem(column, new QTableWidgetItem(ToQt(heading)));
    table->setColumnWidth(column, width);
    return column;
}

int CListCtrl::InsertItem(int item, const char* text, int image) {
    QTableWidget* table = Table();
    if (!table || item < 0 || item > table->rowCount() || table->columnCount() == 0)
        return -1;
    // Creating cells and setting the icon would otherwise reach the parent as label edits.
    m_bFilling = true;
    table->insertRow(item);
    for (int column = 0; column < table->columnCount(); ++column) {
        auto* cell = new QTableWidgetItem(column == 0 ? ToQt(text) : QString());
        Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        if (column == m_nEditable) {
            flags |= Qt::ItemIsEditable;
            cell->setToolTip(ToQt(m_strEditTip.GetString()));
        }
        cell->setFlags(flags);
        table->setItem(item, column, cell);
    }
    // Must come before Refresh, which looks up the row's picture index here. Later rows' entries
    // shift down with their rows.
    m_images.insert(m_images.begin() + item, image);
    Refresh(item);
    m_bFilling = false;
    return item;
}

// Without a picture the row keeps its present icon and height. A 16-pixel picture gives a row of
// 16 + 2 * 2 = 20 pixels.
void CListCtrl::Refresh(int item) {
    QTableWidget* table = Table();
    const QPixmap* picture =
        m_pImages ? m_pImages->Picture(m_images[static_cast<size_t>(item)]) : nullptr;
    if (!picture)
        return;
    table->item(item, 0)->setIcon(QIcon(*picture));
    table->setIconSize(picture->size());
    table->setRowHeight(item, picture->height() + 2 * kRowPadding);
}

BOOL CListCtrl::SetItemText(int item, int subItem, const char* text) {
    QTableWidget* table = Table();
    QTableWidgetItem* cell = table ? table->item(item, subItem) : nullptr;
    if (!cell)
        return FALSE;
    m_bFilling = true;
    cell->setText(ToQt(text));
    m_bFilling = false;
    return TRUE;
}

CString CListCtrl::GetItemText(int item, int subItem) const {
    QTableWidget* table = Table();
    const QTableWidgetItem* cell = table ? table->item(item, subItem) : nullptr;
    return cell ? FromQt(cell->text()) : CString();
}

BOOL CListCtrl::DeleteItem(int item) {
    QTableWidget* table = Table();
    if (!table || item < 0 || item >= table->rowCount())
        return FALSE;
    // Removing the selected row changes the selection; muted, the parent never gets called while
    // rows and picture indexes differ in number. It isn't told of that change either.
    m_bFilling = true;
    table->removeRow(item);
    m_images.erase(m_images.begin() + item);
    m_bFilling = false;
    return TRUE;
}

BOOL CListCtrl::DeleteAllItems() {
    QTableWidget* table = Table();
    if (!table)
        return FALSE;
    m_bFilling = true;
    // Removes the rows but keeps the columns and their headings.
    table->setRowCount(0);
    m_images.clear();
    m_bFilling = false;
    return TRUE;
}

int CListCtrl::GetItemCount() const {
    QTableWidget* table = Table();
    return table ? table->rowCount() : 0;
}

// An index out of range clears the selection. Notifications aren't muted here, so the parent hears
// of a changed selection as it does after a click.
void CListCtrl::SelectItem(int item) {
    QTableWidget* table = Table();
    if (!table)
        return;
    if (item < 0 || item >= table->rowCount()) {
        table->clearSelection();
        table->setCurrentCell(-1, -1);
        return;
    }
    // The editable cell is the current one, so that F2 or typing edits it; the row is
    // selected with it.
    table->setCurrentCell(item, m_nEditable >= 0 ? m_nEditable : 0);
    table->scrollToItem(table->item(item, 0));
}

// Searches after `start`, so -1 begins at row 0. With row 2 selected, -1 gives 2 and 2 gives -1.
// Flags without LVNI_SELECTED find nothing.
int CListCtrl::GetNextItem(int start, UINT flags) const {
    QTableWidget* table = Table();
    if (!table || !(flags & LVNI_SELECTED))
        return -1;
    for (int row = start + 1; row < table->rowCount(); ++row)
        if (table->item(row, 0) && table->item(row, 0)->isSelected())
            return row;
    return -1;
}

// The list is used through this pointer, not copied, so it must outlive its use here.
void CListCtrl::SetImageList(CImageList* images) {
    m_pImages = images;
    for (int row = 0; row < GetItemCount(); ++row)
        Refresh(row);
}

// Call this before inserting rows: cells take their edit flag and tooltip when InsertItem makes
// them. A negative column makes none editable.
void CListCtrl::SetEditableColumn(int subItem, const char* toolTip) {
    m_nEditable = subItem;
    m_strEditTip = toolTip;
}
