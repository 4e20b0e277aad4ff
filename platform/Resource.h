#pragma once
// Resources as data tables: menus, accelerators, toolbars, strings, dialog templates and
// pictures. The program hands its tables to the platform once, at start-up.

#include <memory>
#include <span>
#include <string>

#include "platform/String.h"
#include "platform/Types.h"

class CBitmap;

namespace platform {

constexpr UINT MF_GRAYED = 0x0001;

// One item of a menu bar, listed under the name of the drop-down menu it belongs to; a null
// text is a separator.
struct MenuItem {
    const char* menu;
    const char* text;
    UINT id;
    UINT flags;
};

struct MenuResource {
    UINT id;
    std::span<const MenuItem> items;
};

struct Accelerator {
    BYTE flags; // FVIRTKEY with FSHIFT, FCONTROL, FALT
    UINT key;   // virtual-key code
    UINT command;
};

struct AcceleratorResource {
    UINT id;
    std::span<const Accelerator> entries;
};

// Buttons of a toolbar in order (ID_SEPARATOR for a gap) and the strip of their images, one
// image per button, side by side.
struct ToolbarResource {
    UINT id;
    int buttonWidth;
    int buttonHeight;
    std::span<const UINT> buttons;
    const char* bitmap; // a picture of the application's bundled pictures
};

struct StringResource {
    UINT id;
    const char* text;
};

// A Text whose text holds "&" (without SS_NOPREFIX) is the label of the item after it: Alt and
// the underlined letter give that item the focus, and the label names it to assistive
// technology. A List is a CListCtrl; a Frame is an empty framed area the program draws in
// through child windows of its own. A GroupBox frames the items placed inside it under its
// title; a CheckBox is named by its own text; a ComboBox is a CComboBox (a drop-down list to
// choose from) and a ListBox a CListBox (a list of texts). WS_DISABLED greys an item and its
// label.
enum class ControlKind {
    Icon,
    Text,
    PushButton,
    DefaultPushButton,
    Edit,
    List,
    Frame,
    GroupBox,
    CheckBox,
    ComboBox,
    ListBox
};

// The id of items the program never addresses.
constexpr UINT IDC_STATIC = static_cast<UINT>(-1);

// Positions and sizes in dialog units. An edit box without ES_MULTILINE holds one line. A
// multi-line edit box wraps at its width unless
// ES_AUTOHSCROLL, shows scroll bars only for WS_HSCROLL and WS_VSCROLL, and takes Enter as a
// line break only with ES_WANTRETURN (else Enter presses the default button and Ctrl+Enter
// breaks the line).
struct DialogControl {
    ControlKind kind;
    UINT id;
    const char* text; // for an icon, the icon's picture
    int x, y, cx, cy;
    DWORD style;
    DWORD exStyle = 0;
};

struct DialogResource {
    UINT id;
    DWORD style;
    int x, y, cx, cy;
    const char* caption;
    int pointSize;
    const char* face;
    std::span<const DialogControl> controls;
};

struct IconResource {
    UINT id;
    const char* picture;
};

struct VersionResource {
    const char* product;     // "Tovaleen"
    const char* fileVersion; // "1.0 rev. 006"
};

struct ResourceSet {
    std::span<const MenuResource> menus;
    std::span<const AcceleratorResource> accelerators;
    std::span<const ToolbarResource> toolbars;
    std::span<const StringResource> strings;
    std::span<const DialogResource> dialogs;
    std::span<const IconResource> icons;
    VersionResource version;
};

void SetResources(const ResourceSet* resources);
const ResourceSet& Resources();

const MenuResource* FindMenu(UINT id);
const AcceleratorResource* FindAccelerators(UINT id);
const ToolbarResource* FindToolbar(UINT id);
const DialogResource* FindDialog(UINT id);
const char* FindIcon(UINT id);

// Reads the bytes of the picture resource `name` as a bitmap, null when they hold none: the
// program's own decoder for the pictures of its windows (icons, tool bar buttons), so that they
// load none of Qt's image plug-ins. Without one, Qt reads them.
using PictureReader = std::unique_ptr<CBitmap> (*)(const std::string& bytes, const char* name);
void SetIconReader(PictureReader reader);
PictureReader IconReader();

} // namespace platform

// The string resource `id`, or empty.
CString AfxLoadString(UINT id);
// One "\n"-separated field of string `id` (0 the first), or empty.
CString AfxLoadStringField(UINT id, int field);
