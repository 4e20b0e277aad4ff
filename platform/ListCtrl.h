#pragma once
// A list of rows in columns (the report view of the window system's list control): each row has
// an item text with a small picture from the list's image list, and texts in further columns.
// One column may be edited in place. The list tells its parent what happens as WM_NOTIFY
// messages: another row is selected, by a click, a key or the program (LVN_ITEMCHANGED, sent
// once it is the selected one), an edited cell was left with a new text (LVN_ENDLABELEDIT), a
// key was pressed with Alt on a row (LVN_KEYDOWN).

#include <memory>
#include <vector>

#include "platform/Wnd.h"

class CBitmap;
class QPixmap;
class QTableWidget;

// The row, and the column of an edited cell, that a notification is about.
struct NMLISTVIEW {
    NMHDR hdr;
    int iItem;
    int iSubItem;
};

struct NMLVKEYDOWN {
    NMHDR hdr;
    UINT wVKey;
};

constexpr UINT LVN_ITEMCHANGED = static_cast<UINT>(-101);
constexpr UINT LVN_KEYDOWN = static_cast<UINT>(-155);
constexpr UINT LVN_ENDLABELEDIT = static_cast<UINT>(-106);

constexpr UINT LVNI_SELECTED = 0x0002;

// Small pictures of one size, for the rows of a list; a picture is scaled down to fit that size
// keeping its shape, and centred in it.
class CImageList {
public:
    CImageList();
    ~CImageList();
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    BOOL Create(int cx, int cy);
    // The picture's index; a null bitmap or one without pixels adds an empty picture.
    int Add(const CBitmap* bitmap);
    int GetImageCount() const;
    CSize GetImageSize() const { return m_size; }

    // For the platform: the picture at `index`, or null.
    const QPixmap* Picture(int index) const;

private:
    CSize m_size;
    std::vector<std::unique_ptr<QPixmap>> m_pictures;
};

class CListCtrl : public CWnd {
public:
    CListCtrl() = default;
    ~CListCtrl() override;

    // For the platform's dialogs: the list of a dialog's template, in `dialog`'s window.
    QWidget* CreateInDialog(QWidget* dialogWidget, CWnd* dialog, UINT id);

    int InsertColumn(int column, const char* heading, int width);
    // The row's index, or -1; `image` indexes the image list.
    int InsertItem(int item, const char* text, int image);
    BOOL SetItemText(int item, int subItem, const char* text);
    CString GetItemText(int item, int subItem) const;
    BOOL DeleteItem(int item);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    // Selects the row and makes it the current one (its editable cell current), scrolled into
    // view; -1 selects none.
    void SelectItem(int item);
    // The selected row after `start` (-1 from the top) with LVNI_SELECTED, or -1.
    int GetNextItem(int start, UINT flags) const;
    // The list draws its rows' pictures from `images`, which it does not own.
    void SetImageList(CImageList* images);
    // Cells of `subItem` are edited in place: a click on the selected row's cell, F2, or typing
    // opens the editor; `toolTip` tells how.
    void SetEditableColumn(int subItem, const char* toolTip);

private:
    QTableWidget* Table() const;
    void Notify(UINT code, int item, int subItem);
    void NotifyKey(UINT key);
    void Refresh(int item);

    CImageList* m_pImages = nullptr;
    int m_nEditable = -1;
    CString m_strEditTip;
    std::vector<int> m_images; // each row's picture
    bool m_bFilling = false;   // changes made by the program are not notified
};
