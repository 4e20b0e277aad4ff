// The string table: for a command, its status text and its tooltip separated by "\n".
#include <cstddef>

#include "platform/Messages.h"
#include "platform/Resource.h"
#include "res/Resources.h"

namespace res {

// clang-format off
extern const platform::StringResource kStrings[] = {
    {IDR_MAINFRAME,         "Nimbrel\n\nVornik\n\n\nNimbrel.Document\nVornik Document"},
    {AFX_IDS_APP_TITLE,     "Nimbrel"},
    {AFX_IDS_IDLEMESSAGE,   "Ready"},
    {IDS_USAGE,
     "Usage: %1 [BOOK]\n"
     "       %1 /p BOOK\n"
     "       %1 /pt BOOK PRINTER [DRIVER [PORT]]\n"
     "       %1 --help | --version\n"
     "Reads a picture book: a book file (.ubk) or an EPUB picture book (.epub), which is\n"
     "imported beside it the first time. /p prints the book's first view on the default\n"
     "printer and exits, /pt on the printer named. Without a BOOK the bookshelf opens when a\n"
     "book of your own is on it (in ~/Books). Put -- before a BOOK whose name begins with -.\n"
     "\n"
     "In the reader: Next and Prev (the arrow keys) turn the pages, a click or Space moves the\n"
     "highlight. File, Bookshelf (Ctrl+B) chooses a book by its cover; File, Make a Book makes\n"
     "one from pictures. View, Full Screen (F11) shows the page on the whole screen, Larger\n"
     "Text (Ctrl++) enlarges the words, Fit Pictures fits big pictures to the window.\n"
     "View, Read Aloud says each page; View, Read Along reads it, the highlight following the\n"
     "voice.\n"
     "View, Lock for a Child keeps a child inside the book: full screen, no menus; hold Escape\n"
     "for three seconds to unlock.\n"
     "tovaleen-tool checks, draws, makes and imports books and sets the reader's name.\n"
     "More in man tovaleen and man tovaleen-tool.\n"},
    {ID_FILE_NEW,           "Create a new document\nNew"},
    {ID_FILE_OPEN,          "Open an existing document\nOpen"},
    {ID_FILE_MAKE_BOOK,     "Make a new book from pictures\nMake a Book"},
    {ID_FILE_CLOSE,         "Close the active document\nClose"},
    {ID_FILE_SAVE,          "Save the active document\nSave"},
    {ID_FILE_SAVE_AS,       "Save the active document with a new name\nSave As"},
    {ID_FILE_PRINT_SETUP,   "Change the printer and printing options\nPrint Setup"},
    {ID_FILE_PRINT,         "Print the active document\nPrint"},
    {ID_FILE_PRINT_PREVIEW, "Display full pages\nPrint Preview"},
    {ID_FILE_MRU_FILE1,     "Open this document"},
    {ID_FILE_MRU_FILE1 + 1, "Open this document"},
    {ID_FILE_MRU_FILE1 + 2, "Open this document"},
    {ID_FILE_MRU_FILE4,     "Open this document"},
    {ID_APP_ABOUT,          "Display program information, version number and copyright\nAbout"},
    {ID_APP_EXIT,           "Quit the application; prompts to save documents\nExit"},
    {ID_NEXT_PANE,          "Switch to the next window pane\nNext Pane"},
    {ID_PREV_PANE,          "Switch back to the previous window pane\nPrevious Pane"},
    {ID_EDIT_UNDO,          "Undo the last action\nUndo"},
    {ID_EDIT_CUT,           "Cut the selection and put it on the Clipboard\nCut"},
    {ID_EDIT_COPY,          "Copy the selection and put it on the Clipboard\nCopy"},
    {ID_EDIT_PASTE,         "Insert Clipboard contents\nPaste"},
    {ID_EDIT_PREFERENCES,   "Change every setting of the reader on one page\nPreferences"},
    {ID_VIEW_TOOLBAR,       "Show or hide the toolbar\nToggle ToolBar"},
    {ID_VIEW_STATUS_BAR,    "Show or hide the status bar\nToggle StatusBar"},
    {ID_VIEW_FIT_PICTURES,  "Show each picture scaled down to fit the window\nFit Pictures"},
    {ID_VIEW_READ_ALOUD,    "Say each page's words aloud\nRead Aloud"},
    {ID_VIEW_READ_ALONG,    "Read each page aloud, the highlight following the voice\nRead Along"},
    {ID_VIEW_LISTEN,        "Follow the reader's voice: the highlight moves to each word as it is read aloud\nListen"},
    {ID_VIEW_RECORD_NARRATION, "Record your voice reading each page, for Read Along to play\nRecord Narration"},
    {ID_VIEW_FULL_SCREEN,   "Show the page on the whole screen\nFull Screen"},
    {ID_VIEW_LARGER_TEXT,   "Show the page's words larger\nLarger Text"},
    {ID_VIEW_SMALLER_TEXT,  "Show the page's words smaller\nSmaller Text"},
    {ID_VIEW_NORMAL_TEXT,   "Show the page's words at their normal size\nNormal Text"},
    {ID_FILE_BOOKSHELF,     "Choose a book from the bookshelf\nBookshelf"},
    {ID_VIEW_LOCK,          "Keep a child inside the book: full screen, no menus; hold Escape for three seconds to unlock\nLock for a Child"},
    {ID_INDICATOR_CAPS,     "CAP"},
    {ID_INDICATOR_NUM,      "NUM"},
    {ID_INDICATOR_SCRL,     "SCRL"},
    {61184,                 "Change the window size"},
    {61185,                 "Change the window position"},
    {61186,                 "Reduce the window to an icon"},
    {61187,                 "Enlarge the window to full size"},
    {61188,                 "Switch to the next document window"},
    {61189,                 "Switch to the previous document window"},
    {61190,                 "Close the active window and prompts to save the documents"},
    {61202,                 "Restore the window to normal size"},
    {61203,                 "Activate Task List"},
    {AFX_IDS_PREVIEW_CLOSE, "Close print preview mode\nCancel Preview"},
};
// clang-format on
extern const size_t kStringCount = sizeof(kStrings) / sizeof(kStrings[0]);

} // namespace res
