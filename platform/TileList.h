#pragma once
// A list of tiles, each a picture above a label of at most two lines and an optional note,
// laid out in rows and grouped under headings. Like the window system's list controls it
// moves its own selection: the arrow keys (Left and Right run on along the rows, Up and Down
// move by a row), Home and End, and typed letters, which select the next label that begins
// with them. Enter or a click activates the selected tile. It tells its parent as WM_COMMAND,
// the list's id in the low word and the notification code in the high word. To assistive
// technology it is a list whose items are named by their labels; the selected one has the
// accessible focus.

#include <memory>
#include <vector>

#include "platform/Gdi.h"
#include "platform/Wnd.h"

constexpr UINT TLN_SELCHANGE = 1;
constexpr UINT TLN_ACTIVATE = 2;
// A switch's key was pressed (SetSwitchKeys); a key held down is one press.
constexpr UINT TLN_SWITCH1 = 3;
constexpr UINT TLN_SWITCH2 = 4;

class CTileList : public CWnd {
public:
    CTileList();
    ~CTileList() override;

    // A list at `rect` of tiles whose pictures fit a square of `pictureSide` pixels.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id, int pictureSide);
    using CWnd::Create;

    // Starts a group: the tiles added from now on stand in rows of their own under `heading`
    // (no heading when empty).
    void AddGroup(const char* heading);
    // Adds a tile to the last group and returns its index. A greyed tile is drawn faded.
    int AddTile(const char* label, const char* note, BOOL greyed);
    // The tile's picture, drawn centred in its square; null for the placeholder.
    void SetTilePicture(int index, const CBitmap* picture);
    // Drawn while a tile has no picture: the label on a plain cover instead of a placeholder.
    void SetTilePlain(int index);
    void DeleteAllTiles();
    // Shown in the middle of the list while it has no tiles.
    void SetEmptyText(const char* text);

    int GetTileCount() const;
    CString GetTileLabel(int index) const;
    // The selected tile, or -1 when the list is empty.
    int GetSelection() const;
    // Selects the tile and scrolls it into view; an index outside the list is ignored.
    void SetSelection(int index);

    // Switch access: these virtual keys (0 for none) no longer act in the list; each press is
    // told to the parent as TLN_SWITCH1 or TLN_SWITCH2.
    void SetSwitchKeys(UINT first, UINT second);
    // The scan mark: a frame `width` pixels wide, `gap` outside the tiles [first, first + count)
    // of one row, in `colour`; count 0 takes it away.
    void SetScanMark(int first, int count, COLORREF colour, int width, int gap);
    // How many tiles each row holds as the list is laid out now, from the top.
    std::vector<int> RowSizes() const;

    struct State;

protected:
    QWidget* CreateWidget(const CREATESTRUCT& cs) override;

private:
    std::shared_ptr<State> m_pState; // shared with the widget, which may outlive the list
    int m_nPictureSide = 0;
};
