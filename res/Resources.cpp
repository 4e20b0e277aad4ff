/*
 * Describes the program's menus, shortcut keys, toolbar, icon and dialogs as constant tables, and
 * gives them out as one ResourceSet through Tables(). Rows are grouped into small arrays, an entry
 * then ties such an array to a resource id, and the arrays of entries go into the set. The command
 * ids join the tables: the same ID_FILE_SAVE stands in a menu row, a shortcut row and a toolbar
 * slot, so all three raise one command. Nothing here changes at run time, and the arrays have to
 * outlive the set, which static storage ensures.
 */
#include "res/Resources.h"

#include "platform/Messages.h"

namespace res {
namespace {

using platform::MF_GRAYED;

// Adjacent literals join into one string, so each piece but the last must end in its own space.
// The About box gives this text 236 by 16 units starting at y 54, which ends at 70 in a box 76
// high; a longer credit needs a taller control and a taller box. Its control has no SS_NOPREFIX,
// so under Win32 rules an "&" added here would underline the next letter instead of showing.
constexpr const char* kCredit =
    "Pictures by libjpeg of the Independent JPEG Group, libpng of the PNG Development Group, "
    "zlib of Jean-loup Gailly and Mark Adler, and giflib of Eric S. Raymond.";

// clang-format off
const platform::MenuItem kMainMenu[] = {
    {"&File", "&New\tCtrl+N",        ID_FILE_NEW,           0},
    {"&File", "&Open...\tCtrl+O",    ID_FILE_OPEN,          0},
    {"&File", "&Bookshelf...\tCtrl+B", ID_FILE_BOOKSHELF,     0},
    {"&File", "&Make a Book...",     ID_FILE_MAKE_BOOK,     0},
    {"&File", "&Save\tCtrl+S",       ID_FILE_SAVE,          0},
    {"&File", "Save &As...",         ID_FILE_SAVE_AS,       0},
    {"&File", nullptr,               0,                     0},
    {"&File", "&Print...\tCtrl+P",   ID_FILE_PRINT,         0},
    {"&File", "Print Pre&view",      ID_FILE_PRINT_PREVIEW, 0},
    {"&File", "P&rint Setup...",     ID_FILE_PRINT_SETUP,   0},
    {"&File", nullptr,               0,                     0},
    {"&File", "Recent File",         ID_FILE_MRU_FILE1,     MF_GRAYED},
    {"&File", nullptr,               0,                     0},
    {"&File", "E&xit\tCtrl+Q",       ID_APP_EXIT,           0},
    {"&Edit", "&Undo\tCtrl+Z",       ID_EDIT_UNDO,          0},
    {"&Edit", nullptr,               0,                     0},
    {"&Edit", "Cu&t\tCtrl+X",        ID_EDIT_CUT,           0},
    {"&Edit", "&Copy\tCtrl+C",       ID_EDIT_COPY,          0},
    {"&Edit", "&Paste\tCtrl+V",      ID_EDIT_PASTE,         0},
    {"&Edit", nullptr,               0,                     0},
    {"&Edit", "P&references...",     ID_EDIT_PREFERENCES,   0},
    {"&View", "&Toolbar",            ID_VIEW_TOOLBAR,       0},
    {"&View", "&Status Bar",         ID_VIEW_STATUS_BAR,    0},
    {"&View", nullptr,               0,                     0},
    {"&View", "&Fit Pictures",       ID_VIEW_FIT_PICTURES,  0},
    {"&View", "&Read Aloud",         ID_VIEW_READ_ALOUD,    0},
    {"&View", "Read A&long",         ID_VIEW_READ_ALONG,    0},
    {"&View", "L&isten",             ID_VIEW_LISTEN,        0},
    {"&View", "Record N&arration...", ID_VIEW_RECORD_NARRATION, 0},
    {"&View", "F&ull Screen\tF11",   ID_VIEW_FULL_SCREEN,   0},
    {"&View", "Loc&k for a Child",   ID_VIEW_LOCK,          0},
    {"&View", nullptr,               0,                     0},
    {"&View", "Lar&ger Text\tCtrl++", ID_VIEW_LARGER_TEXT,  0},
    {"&View", "S&maller Text\tCtrl+-", ID_VIEW_SMALLER_TEXT, 0},
    {"&View", "&Normal Text\tCtrl+0", ID_VIEW_NORMAL_TEXT,  0},
    {"&Help", "&About Tovaleen...",  ID_APP_ABOUT,          0},
};
// The menu rows are flat: the first column repeats the top menu's title, so rows of one menu stand
// together, and a row with null text and id 0 is a separator. The shortcut after the tab is just a
// label; the key itself works through kMainAccelerators, so a changed shortcut has to be changed
// in both tables. IDR_MAINFRAME is also the id of the accelerators, the toolbar and the icon,
// which makes them one set for the main window.
const platform::MenuResource kMenus[] = {{IDR_MAINFRAME, kMainMenu}};

// With FVIRTKEY the key is a virtual-key code, and for letters and digits that code equals the
// upper-case ASCII character. So 'N' must stay a capital: 'n' is 0x6E, which is the keypad's
// decimal key. Win32 matches the modifiers exactly, which is why Larger Text has one row with
// FSHIFT and one without. A command may have several rows, as Undo has Ctrl+Z and Alt+Backspace,
// but a key with its modifiers should stand in one row, or two commands would claim it.
const platform::Accelerator kMainAccelerators[] = {
    {FVIRTKEY | FCONTROL, 'N',       ID_FILE_NEW},
    {FVIRTKEY | FCONTROL, 'O',       ID_FILE_OPEN},
    {FVIRTKEY | FCONTROL, 'B',       ID_FILE_BOOKSHELF},
    {FVIRTKEY | FCONTROL, 'S',       ID_FILE_SAVE},
    {FVIRTKEY | FCONTROL, 'P',       ID_FILE_PRINT},
    {FVIRTKEY | FCONTROL, 'Q',       ID_APP_EXIT},
    {FVIRTKEY | FCONTROL, 'Z',       ID_EDIT_UNDO},
    {FVIRTKEY | FCONTROL, 'X',       ID_EDIT_CUT},
    {FVIRTKEY | FCONTROL, 'C',       ID_EDIT_COPY},
    {FVIRTKEY | FCONTROL, 'V',       ID_EDIT_PASTE},
    {FVIRTKEY | FALT,     VK_BACK,   ID_EDIT_UNDO},
    {FVIRTKEY | FSHIFT,   VK_DELETE, ID_EDIT_CUT},
    {FVIRTKEY | FCONTROL, VK_INSERT, ID_EDIT_COPY},
    {FVIRTKEY | FSHIFT,   VK_INSERT, ID_EDIT_PASTE},
    {FVIRTKEY,            VK_F6,     ID_NEXT_PANE},
    {FVIRTKEY | FSHIFT,   VK_F6,     ID_PREV_PANE},
    {FVIRTKEY,            VK_F11,    ID_VIEW_FULL_SCREEN},
    // Ctrl++ is Ctrl and "=", or Ctrl, Shift and "=", or Ctrl and the keypad's "+".
    {FVIRTKEY | FCONTROL, VK_OEM_PLUS, ID_VIEW_LARGER_TEXT},
    {FVIRTKEY | FCONTROL | FSHIFT, VK_OEM_PLUS, ID_VIEW_LARGER_TEXT},
    {FVIRTKEY | FCONTROL, VK_OEM_MINUS, ID_VIEW_SMALLER_TEXT},
    {FVIRTKEY | FCONTROL, '0',       ID_VIEW_NORMAL_TEXT},
};
// No count stands beside the rows, since the array's type carries its length; a shortcut added
// above needs no other edit here.
const platform::AcceleratorResource kAccelerators[] = {{IDR_MAINFRAME, kMainAccelerators}};

// Nine commands and three separators, in the order in which they stand on the bar. The table names
// no picture for a button, so a button and its picture in the shared bitmap can be matched by
// position alone: adding, removing or moving a command here means changing the bitmap in the same
// way.
const UINT kMainToolbarButtons[] = {
    ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_BOOKSHELF, ID_FILE_SAVE, ID_SEPARATOR,
    ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_SEPARATOR,
    ID_FILE_PRINT, ID_SEPARATOR,
    ID_APP_ABOUT,
};
// One bitmap serves all the buttons. A path that begins with ":/" is Qt's form for a file embedded
// in the program, so renaming the bitmap means changing both the embedded list and this string.
const platform::ToolbarResource kToolbars[] = {
    {IDR_MAINFRAME, 16, 15, kMainToolbarButtons, ":/res/toolbar/toolbar128.bmp"},
};

// The same path is written again in the icon row of kAboutControls; change both, or the window and
// the About box will show different icons.
const platform::IconResource kIcons[] = {{IDR_MAINFRAME, ":/res/icon/tovaleen-128.png"}};

// A row gives the kind, the id, the text, then x, y, width and height, then the style, with an
// extended style after it where one is needed. For an icon the text is the picture's path. Id 0
// marks items that no code needs to find. The layout keeps a margin of 7 at the right: OK ends at
// 193 + 50 = 243 and the credit at 7 + 236 = 243, in a box 250 wide. The version is also written
// in kTitleBanner and in Tables(), so a new version changes three strings.
const platform::DialogControl kAboutControls[] = {
    {platform::ControlKind::Icon,              0,    ":/res/icon/tovaleen-128.png",             11, 17,  20, 20, SS_ICON},
    {platform::ControlKind::Text,              0,    "Tovaleen Version 1.0 rev. 006", 40, 10, 128,  8, SS_LEFT | SS_NOPREFIX},
    {platform::ControlKind::DefaultPushButton, IDOK, "OK",                           193,  7,  50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    // The credit names four libraries and their makers: two lines across the box.
    {platform::ControlKind::Text,              0,    kCredit,                          7, 54, 236, 16, SS_LEFT},
};
// The comment box wraps at its width and has no length limit; Enter presses OK, Ctrl+Enter
// breaks the line.
const platform::DialogControl kFeedbackControls[] = {
    {platform::ControlKind::Edit,              IDC_COMMENTS,         "",       14,  25, 241, 88, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL, WS_EX_LEFTSCROLLBAR},
    {platform::ControlKind::DefaultPushButton, IDOK,                 "OK",     83, 127,  50, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
    {platform::ControlKind::PushButton,        IDCANCEL,             "Cancel", 147, 127, 50, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP},
    {platform::ControlKind::Text,              platform::IDC_STATIC, "Would you like to add any comments about this book or program?",
                                                                                14,  14, 207,  8, WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT},
};
// Make a Book: the book's fields, its pages with a preview beside them, and the buttons that
// change the pages. Each "&" label names the item after it.
const platform::DialogControl kMakeBookControls[] = {
    {platform::ControlKind::Text,              platform::IDC_STATIC, "&Title:",           7,   9,  36,   8, SS_LEFT},
    {platform::ControlKind::Edit,              IDC_BOOK_TITLE,       "",                 45,   7, 200,  12, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
    {platform::ControlKind::Text,              platform::IDC_STATIC, "&Author:",          7,  25,  36,   8, SS_LEFT},
    {platform::ControlKind::Edit,              IDC_BOOK_AUTHOR,      "",                 45,  23, 200,  12, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
    {platform::ControlKind::Text,              platform::IDC_STATIC, "&Date:",            7,  41,  36,   8, SS_LEFT},
    {platform::ControlKind::Edit,              IDC_BOOK_DATE,        "",                 45,  39,  70,  12, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
    {platform::ControlKind::Text,              platform::IDC_STATIC, "Pa&ges:",          7,  58,  60,   8, SS_LEFT},
    {platform::ControlKind::List,              IDC_BOOK_PAGES,       "",                  7,  68, 238, 177, WS_BORDER | WS_TABSTOP},
    {platform::ControlKind::Frame,             IDC_BOOK_PREVIEW,     "",                253,   7, 180, 135, 0},
    {platform::ControlKind::PushButton,        IDC_ADD_PICTURES,     "Add &Pictures...", 253, 150,  70,  14, WS_TABSTOP},
    {platform::ControlKind::PushButton,        IDC_REMOVE_PAGE,      "&Remove",          253, 168,  70,  14, WS_TABSTOP},
    {platform::ControlKind::PushButton,        IDC_MOVE_UP,          "Move &Up",         331, 150,  70,  14, WS_TABSTOP},
    {platform::ControlKind::PushButton,        IDC_MOVE_DOWN,        "Move Do&wn",       331, 168,  70,  14, WS_TABSTOP},
    {platform::ControlKind::CheckBox,          IDC_BOOK_NARRATE,     "Record &narration after saving", 253, 190, 180, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {platform::ControlKind::DefaultPushButton, IDOK,                 "&Save Book...",    309, 231,  60,  14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {platform::ControlKind::PushButton,        IDCANCEL,             "Cancel",           373, 231,  60,  14, WS_TABSTOP},
};
// Unlock: the question in words, the answer in digits. Escape does not close it, since the key
// that opened it may still be held; Cancel does.
const platform::DialogControl kUnlockControls[] = {
    {platform::ControlKind::Text,              IDC_UNLOCK_QUESTION,  "",                  7,   7, 186,  16, SS_LEFT},
    {platform::ControlKind::Text,              platform::IDC_STATIC, "&Number:",          7,  29,  40,   8, SS_LEFT},
    {platform::ControlKind::Edit,              IDC_UNLOCK_ANSWER,    "",                 50,  27,  60,  12, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
    {platform::ControlKind::DefaultPushButton, IDOK,                 "OK",               89,  48,  50,  14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {platform::ControlKind::PushButton,        IDC_UNLOCK_CANCEL,    "Cancel",          143,  48,  50,  14, WS_TABSTOP},
};
// Preferences: every setting in sight, in group boxes on one page. Each "&" label names the item
// after it; a check box is named by its own text. The note under Listen says why it is greyed.
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
// For the name, the rate, the page-turn delay and the scan time. ES_AUTOHSCROLL lets the text run
// on past the width of the box; without it typing would stop at the edge. ES_NUMBER is left out,
// as it would refuse the minus sign that a rate from -1 to 1 needs, so these boxes take any text
// and whoever reads a number from them must check it.
constexpr DWORD kLine = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
// Two columns of group boxes, from 7 to 197 and from 205 to 395, in a dialog 402 wide. Both
// columns end at y 209: on the left 165 + 44, on the right 141 + 68. A row added to one group
// moves those below it, the buttons at 216 and the height of 237 in kDialogs. Order matters as
// well as place: a label's "&" letter goes to the next item that can take the focus, so a label
// must stay directly before its field. The twenty "&" letters all differ; a new item needs one
// still free, such as G or J.
const platform::DialogControl kPreferencesControls[] = {
    {platform::ControlKind::GroupBox,          platform::IDC_STATIC,        "Reader",                7,   7, 190,  62, BS_GROUPBOX},
    {platform::ControlKind::Text,              platform::IDC_STATIC,        "&Your name",           15,  22,  62,   8, SS_LEFT},
    {platform::ControlKind::Edit,              IDC_PREF_USER_NAME,          "",                     80,  20, 108,  12, kLine},
    {platform::ControlKind::CheckBox,          IDC_PREF_RECORD,             "Keep a reading &record", 15, 38, 170,  10, kCheck},
    {platform::ControlKind::CheckBox,          IDC_PREF_ASK_FOR_FEEDBACK,   "Ask for &feedback",    15,  52, 170,  10, kCheck},
    {platform::ControlKind::GroupBox,          platform::IDC_STATIC,        "Reading aloud",         7,  74, 190,  86, BS_GROUPBOX},
    {platform::ControlKind::CheckBox,          IDC_PREF_READ_ALOUD,         "Read &aloud",          15,  88,  80,  10, kCheck},
    {platform::ControlKind::CheckBox,          IDC_PREF_READ_ALONG,         "Read a&long",         100,  88,  80,  10, kCheck},
    {platform::ControlKind::Text,              platform::IDC_STATIC,        "&Voice",               15, 106,  62,   8, SS_LEFT},
    {platform::ControlKind::ComboBox,          IDC_PREF_VOICE,              "",                     80, 104, 108,  12, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {platform::ControlKind::Text,              platform::IDC_STATIC,        "Speaking ra&te",       15, 123,  62,   8, SS_LEFT},
    {platform::ControlKind::Edit,              IDC_PREF_RATE,               "",                     80, 121,  36,  12, kLine},
    {platform::ControlKind::Text,              platform::IDC_STATIC,        "-1 slowest, 1 fastest", 120, 123, 70,  8, SS_LEFT | SS_NOPREFIX},
    {platform::ControlKind::Text,              platform::IDC_STATIC,        "T&urn pages after",    15, 140,  62,   8, SS_LEFT},
    {platform::ControlKind::Edit,              IDC_PREF_TURN_PAGES_AFTER,   "",                     80, 138,  36,  12, kLine},
    {platform::ControlKind::Text,              platform::IDC_STATIC,        "seconds, 0 never",    120, 140,  70,   8, SS_LEFT | SS_NOPREFIX},
    {platform::ControlKind::GroupBox,          platform::IDC_STATIC,        "Listening",             7, 165, 190,  44, BS_GROUPBOX},
    {platform::ControlKind::CheckBox,          IDC_PREF_LISTEN,             "L&isten",              15, 179,  80,  10, kCheck},
    {platform::ControlKind::CheckBox,          IDC_PREF_KEEP_RECORDINGS,    "&Keep recordings",    100, 179,  90,  10, kCheck},
    {platform::ControlKind::Text,              IDC_PREF_LISTEN_NOTE,        "",                     15, 194, 170,   8, SS_LEFT | SS_NOPREFIX},
    {platform::ControlKind::GroupBox,          platform::IDC_STATIC,        "Page",                205,   7, 190,  62, BS_GROUPBOX},
    {platform::ControlKind::CheckBox,          IDC_PREF_FIT_PICTURES,       "Fit &pictures",       213,  22,  80,  10, kCheck},
    {platform::ControlKind::CheckBox,          IDC_PREF_FULL_SCREEN,        "Full scree&n",        298,  22,  90,  10, kCheck},
    {platform::ControlKind::Text,              platform::IDC_STATIC,        "Te&xt size",          213,  38,  62,   8, SS_LEFT},
    {platform::ControlKind::ComboBox,          IDC_PREF_TEXT_SIZE,          "",                    278,  36,  54,  12, CBS_DROPDOWNLIST | WS_TABSTOP},
    {platform::ControlKind::CheckBox,          IDC_PREF_LOCK,               "Lo&ck for a child",   213,  52, 170,  10, kCheck},
    {platform::ControlKind::GroupBox,          platform::IDC_STATIC,        "Switches",            205,  74, 190,  62, BS_GROUPBOX},
    {platform::ControlKind::Text,              platform::IDC_STATIC,        "S&witch access",      213,  89,  62,   8, SS_LEFT},
    {platform::ControlKind::ComboBox,          IDC_PREF_SWITCH_ACCESS,      "",                    278,  87,  80,  12, CBS_DROPDOWNLIST | WS_TABSTOP},
    {platform::ControlKind::Text,              platform::IDC_STATIC,        "Scan ti&me",          213, 106,  62,   8, SS_LEFT},
    {platform::ControlKind::Edit,              IDC_PREF_SCAN_TIME,          "",                    278, 104,  36,  12, kLine},
    {platform::ControlKind::Text,              platform::IDC_STATIC,        "milliseconds",        318, 106,  70,   8, SS_LEFT | SS_NOPREFIX},
    {platform::ControlKind::GroupBox,          platform::IDC_STATIC,        "Bookshelf",           205, 141, 190,  68, BS_GROUPBOX},
    {platform::ControlKind::CheckBox,          IDC_PREF_BOOKSHELF_AT_START, "&Bookshelf at start", 213, 155, 170,  10, kCheck},
    {platform::ControlKind::Text,              platform::IDC_STATIC,        "S&helf folders",      213, 168, 120,   8, SS_LEFT},
    {platform::ControlKind::ListBox,           IDC_PREF_SHELF_FOLDERS,      "",                    213, 178, 120,  26, WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY},
    {platform::ControlKind::PushButton,        IDC_PREF_ADD_FOLDER,         "A&dd...",             338, 177,  50,  14, WS_TABSTOP},
    {platform::ControlKind::PushButton,        IDC_PREF_REMOVE_FOLDER,      "R&emove",             338, 193,  50,  14, WS_TABSTOP},
    {platform::ControlKind::DefaultPushButton, IDOK,                        "OK",                  289, 216,  50,  14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {platform::ControlKind::PushButton,        IDCANCEL,                    "Cancel",              345, 216,  50,  14, WS_TABSTOP},
};
// Record Narration: the page's number and caption, what happened to the recording, and the
// buttons that record, stop, play and keep it and go on to the next page.
const platform::DialogControl kRecordNarrationControls[] = {
    {platform::ControlKind::Text,              IDC_NARRATION_PAGE,    "",           7,   7, 286,   8, SS_LEFT | SS_NOPREFIX},
    {platform::ControlKind::Text,              IDC_NARRATION_CAPTION, "",           7,  19, 286,  26, SS_LEFT | SS_NOPREFIX},
    {platform::ControlKind::Text,              IDC_NARRATION_STATUS,  "",           7,  49, 286,  26, SS_LEFT | SS_NOPREFIX},
    {platform::ControlKind::DefaultPushButton, IDC_NARRATION_RECORD,  "&Record",    7,  80,  50,  14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {platform::ControlKind::PushButton,        IDC_NARRATION_STOP,    "&Stop",     61,  80,  50,  14, WS_TABSTOP},
    {platform::ControlKind::PushButton,        IDC_NARRATION_PLAY,    "&Play",    115,  80,  50,  14, WS_TABSTOP},
    {platform::ControlKind::PushButton,        IDC_NARRATION_KEEP,    "&Keep",    169,  80,  50,  14, WS_TABSTOP},
    {platform::ControlKind::PushButton,        IDC_NARRATION_NEXT,    "&Next Page", 223, 80,  70,  14, WS_TABSTOP},
    {platform::ControlKind::PushButton,        IDCANCEL,              "Close",    243, 101,  50,  14, WS_TABSTOP},
};
// The shelf's list of tiles is made by the window itself, to fill it.
const std::span<const platform::DialogControl> kBookshelfControls{};
// An entry gives the id, the window style, the position and size, the title, the font and the
// controls. Sizes must follow the control tables: in Make a Book the preview ends at 253 + 180 =
// 433 of 440, and the lowest buttons at 231 + 14 = 245 of 252. Unlock has no WS_SYSMENU, hence no
// close box, and its Cancel button has an id of its own, because Win32 sends IDCANCEL for Escape
// and for the close box alike. The bookshelf passes an empty span, since C++ has no arrays of
// length zero.
const platform::DialogResource kDialogs[] = {
    {IDD_ABOUTBOX, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 250, 76,
     "About Tovaleen...", 8, "MS Sans Serif", kAboutControls},
    {IDD_FEEDBACK, DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 275, 148,
     "User Feedback", 8, "MS Sans Serif", kFeedbackControls},
    {IDD_MAKE_BOOK, DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 440, 252,
     "Make a Book", 8, "MS Sans Serif", kMakeBookControls},
    {IDD_BOOKSHELF, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 440, 280,
     "Bookshelf", 8, "MS Sans Serif", kBookshelfControls},
    {IDD_UNLOCK, DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION, 0, 0, 200, 69,
     "Unlock", 8, "MS Sans Serif", kUnlockControls},
    {IDD_PREFERENCES, DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 402, 237,
     "Preferences", 8, "MS Sans Serif", kPreferencesControls},
    {IDD_RECORD_NARRATION, DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 300, 122,
     "Record Narration", 8, "MS Sans Serif", kRecordNarrationControls},
};
// clang-format on

} // namespace

// A const at namespace scope is private to its source unless it is declared extern, so the word is
// needed here and the definition must have external linkage too. The declarations stand after the
// unnamed namespace closes; inside it they would name different, internal objects and the link
// would fail.
extern const platform::StringResource kStrings[];
// The array above is declared without a bound, so its length can't be taken from its type and has
// to come as this number. It must equal the number of rows: too large and a reader runs past the
// end, too small and the last strings are lost.
extern const size_t kStringCount;

// Carries the version in its own wording, "v1.0 rev. 006", so a search for "Version 1.0" will not
// find it. The second const makes the pointer itself fixed, and other sources can use the name
// only through a declaration marked extern.
const char* const kTitleBanner = "Tovaleen Picture Book Reader v1.0 rev. 006";

// Gives every caller the same set, built on the first call. Since C++11 that first call may come
// from several threads at once and the set is still built once. The caller gets a reference to
// const, so it neither frees nor changes the tables.
const platform::ResourceSet& Tables() {
    // The values are matched to the members of ResourceSet by position, so their order here must
    // follow the order of the members there. The strings alone are passed as a pointer with a
    // count; the other tables are complete arrays whose types hold their lengths. The last pair is
    // the program's name and its version.
    static const platform::ResourceSet tables{kMenus,
                                              kAccelerators,
                                              kToolbars,
                                              {kStrings, kStringCount},
                                              kDialogs,
                                              kIcons,
                                              {"Tovaleen", "1.0 rev. 006"}};
    // The set is static, so the reference stays good after the return, up to the end of the
    // program.
    return tables;
}

} // namespace res
