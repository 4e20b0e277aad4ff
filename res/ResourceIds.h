#pragma once
// The ids of the program's resources and dialog items, shared by the tables and the code that
// uses them. Constants only, so any layer may include it.

#include "platform/Types.h"

constexpr UINT IDR_MAINFRAME = 128;
constexpr UINT IDD_ABOUTBOX = 100;
constexpr UINT IDD_FEEDBACK = 133;
constexpr UINT IDC_COMMENTS = 1003;

// The reading view's page buttons.
constexpr UINT IDC_NEXT = 3000;
constexpr UINT IDC_PREV = 3010;

// Commands of the program's own.
constexpr UINT ID_VIEW_FIT_PICTURES = 32771;
constexpr UINT ID_VIEW_READ_ALOUD = 32772;
constexpr UINT ID_VIEW_FULL_SCREEN = 32774;
constexpr UINT ID_VIEW_LARGER_TEXT = 32777;
constexpr UINT ID_VIEW_SMALLER_TEXT = 32778;
constexpr UINT ID_VIEW_NORMAL_TEXT = 32779;

// File, Make a Book and its dialog.
constexpr UINT ID_FILE_MAKE_BOOK = 32776;
constexpr UINT IDD_MAKE_BOOK = 140;
constexpr UINT IDC_BOOK_TITLE = 1101;
constexpr UINT IDC_BOOK_AUTHOR = 1102;
constexpr UINT IDC_BOOK_DATE = 1103;
constexpr UINT IDC_BOOK_PAGES = 1104;
constexpr UINT IDC_BOOK_PREVIEW = 1105;
constexpr UINT IDC_ADD_PICTURES = 1106;
constexpr UINT IDC_REMOVE_PAGE = 1107;
constexpr UINT IDC_MOVE_UP = 1108;
constexpr UINT IDC_MOVE_DOWN = 1109;
constexpr UINT IDC_BOOK_NARRATE = 1110;
constexpr UINT ID_VIEW_READ_ALONG = 32773;
constexpr UINT ID_VIEW_LISTEN = 32782;

// The bookshelf: File, Bookshelf, its window and the list of its tiles.
constexpr UINT ID_FILE_BOOKSHELF = 32775;
constexpr UINT IDD_BOOKSHELF = 141;
constexpr UINT IDC_SHELF_TILES = 1010;

// View, Lock for a Child, and the window that unlocks it.
constexpr UINT ID_VIEW_LOCK = 32781;
constexpr UINT IDD_UNLOCK = 142;
constexpr UINT IDC_UNLOCK_QUESTION = 1201;
constexpr UINT IDC_UNLOCK_ANSWER = 1202;
constexpr UINT IDC_UNLOCK_CANCEL = 1203;

// Edit, Preferences: every setting on one page.
constexpr UINT ID_EDIT_PREFERENCES = 32780;
constexpr UINT IDD_PREFERENCES = 143;
constexpr UINT IDC_PREF_USER_NAME = 1301;
constexpr UINT IDC_PREF_RECORD = 1302;
constexpr UINT IDC_PREF_ASK_FOR_FEEDBACK = 1303;
constexpr UINT IDC_PREF_READ_ALOUD = 1304;
constexpr UINT IDC_PREF_READ_ALONG = 1305;
constexpr UINT IDC_PREF_VOICE = 1306;
constexpr UINT IDC_PREF_RATE = 1307;
constexpr UINT IDC_PREF_TURN_PAGES_AFTER = 1308;
constexpr UINT IDC_PREF_LISTEN = 1309;
constexpr UINT IDC_PREF_KEEP_RECORDINGS = 1310;
constexpr UINT IDC_PREF_FIT_PICTURES = 1311;
constexpr UINT IDC_PREF_FULL_SCREEN = 1312;
constexpr UINT IDC_PREF_TEXT_SIZE = 1313;
constexpr UINT IDC_PREF_LOCK = 1314;
constexpr UINT IDC_PREF_SWITCH_ACCESS = 1315;
constexpr UINT IDC_PREF_SCAN_TIME = 1316;
constexpr UINT IDC_PREF_BOOKSHELF_AT_START = 1317;
constexpr UINT IDC_PREF_SHELF_FOLDERS = 1318;
constexpr UINT IDC_PREF_ADD_FOLDER = 1319;
constexpr UINT IDC_PREF_REMOVE_FOLDER = 1320;
constexpr UINT IDC_PREF_LISTEN_NOTE = 1321;

// View, Record Narration: a person's voice recorded page by page as the book's narration.
constexpr UINT ID_VIEW_RECORD_NARRATION = 32783;
constexpr UINT IDD_RECORD_NARRATION = 144;
constexpr UINT IDC_NARRATION_PAGE = 1401;
constexpr UINT IDC_NARRATION_CAPTION = 1402;
constexpr UINT IDC_NARRATION_STATUS = 1403;
constexpr UINT IDC_NARRATION_RECORD = 1404;
constexpr UINT IDC_NARRATION_STOP = 1405;
constexpr UINT IDC_NARRATION_PLAY = 1406;
constexpr UINT IDC_NARRATION_KEEP = 1407;
constexpr UINT IDC_NARRATION_NEXT = 1408;
