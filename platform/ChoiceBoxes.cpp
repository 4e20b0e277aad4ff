/*
 * Gives the drop-down list and the plain list of a dialog their behaviour by passing calls on to a
 * Qt combo box and a Qt list widget. CreateInDialog makes the Qt widget and hands it to
 * AttachWidget; the other methods reach it through m_pWidget, cast to its Qt type on every call.
 * The texts and the selection live in the Qt widget alone, so nothing here has to be kept in step
 * with it.
 */
#include "platform/ChoiceBoxes.h"

#include <QComboBox>
#include <QListWidget>

#include "platform/QtText.h"

using platform::FromQt;
using platform::ToQt;

namespace {
constexpr int kVisibleItems = 12;

// Null for a null pointer as well as for a widget of another type, so one test in the callers
// covers both.
QComboBox* Combo(QWidget* widget) {
    return qobject_cast<QComboBox*>(widget);
}
QListWidget* List(QWidget* widget) {
    return qobject_cast<QListWidget*>(widget);
}
} // namespace

QWidget* CComboBox::CreateInDialog(QWidget* dialogWidget, CWnd* dialog, UINT id) {
    auto* combo = new QComboBox(dialogWidget);
    combo->setEditable(false);
    // A long list drops down as so many rows with a scroll bar, not as tall as the screen.
    combo->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    // In styles that show the list as a popup menu, Qt ignores this limit unless combobox-popup is
    // 0, as set above.
    combo->setMaxVisibleItems(kVisibleItems);
    AttachWidget(combo, dialog, id);
    return combo;
}

int CComboBox::AddString(const char* text) {
    QComboBox* combo = Combo(m_pWidget);
    if (!combo)
        return CB_ERR;
    // Qt makes the first item added to an empty combo box the current one, so GetCurSel can give 0
    // before any SetCurSel.
    combo->addItem(ToQt(text));
    return combo->count() - 1;
}

int CComboBox::GetCount() const {
    const QComboBox* combo = Combo(m_pWidget);
    return combo ? combo->count() : 0;
}

int CComboBox::GetCurSel() const {
    const QComboBox* combo = Combo(m_pWidget);
    return combo ? combo->currentIndex() : CB_ERR;
}

int CComboBox::SetCurSel(int index) {
    QComboBox* combo = Combo(m_pWidget);
    if (!combo)
        return CB_ERR;
    const bool inside = index >= 0 && index < combo->count();
    // Qt takes -1 as no current item: with 3 items, index 3 clears the selection and returns
    // CB_ERR.
    combo->setCurrentIndex(inside ? index : -1);
    return inside ? index : CB_ERR;
}

int CComboBox::FindStringExact(const char* text) const {
    const QComboBox* combo = Combo(m_pWidget);
    // findText gives -1 when nothing matches, which is CB_ERR.
    return combo ? combo->findText(ToQt(text), Qt::MatchExactly | Qt::MatchCaseSensitive) : CB_ERR;
}

void CComboBox::GetLBText(int index, CString& text) const {
    const QComboBox* combo = Combo(m_pWidget);
    text =
        combo && index >= 0 && index < combo->count() ? FromQt(combo->itemText(index)) : CString();
}

void CComboBox::ResetContent() {
    if (QComboBox* combo = Combo(m_pWidget))
        combo->clear();
}

QWidget* CListBox::CreateInDialog(QWidget* dialogWidget, CWnd* dialog, UINT id) {
    auto* list = new QListWidget(dialogWidget);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    // A long text, a folder's path say, shows its start and its end.
    list->setTextElideMode(Qt::ElideMiddle);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    AttachWidget(list, dialog, id);
    return list;
}

int CListBox::AddString(const char* text) {
    QListWidget* list = List(m_pWidget);
    if (!list)
        return LB_ERR;
    list->addItem(ToQt(text));
    return list->count() - 1;
}

int CListBox::DeleteString(int index) {
    QListWidget* list = List(m_pWidget);
    if (!list || index < 0 || index >= list->count())
        return LB_ERR;
    // takeItem removes the item from the list and gives up its ownership, so it must be deleted
    // here.
    delete list->takeItem(index);
    return list->count();
}

int CListBox::GetCount() const {
    const QListWidget* list = List(m_pWidget);
    return list ? list->count() : 0;
}

int CListBox::GetCurSel() const {
    const QListWidget* list = List(m_pWidget);
    // The current item can outlive its selection: after SetCurSel(-1) Qt still has a current row,
    // and only isSelected shows that nothing is chosen.
    if (!list || !list->currentItem() || !list->currentItem()->isSelected())
        return LB_ERR;
    return list->currentRow();
}

int CListBox::SetCurSel(int index) {
    QListWidget* list = List(m_pWidget);
    if (!list)
        return LB_ERR;
    if (index < 0 || index >= list->count()) {
        list->clearSelection();
        return LB_ERR;
    }
    // In single selection mode this selects the row too.
    list->setCurrentRow(index);
    return index;
}

void CListBox::GetText(int index, CString& text) const {
    const QListWidget* list = List(m_pWidget);
    text =
        list && index >= 0 && index < list->count() ? FromQt(list->item(index)->text()) : CString();
}
