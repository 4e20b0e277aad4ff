#pragma once
// The ids of the program's resources and dialog items, shared by the tables and the code that
// uses them. Constants only, so any layer may include it.

#include "platform/Types.h"

constexpr UINT IDR_MAINFRAME = 128;
constexpr UINT IDD_ABOUTBOX = 100;
constexpr UINT IDD_FEEDBACK = 133;
constexpr UINT IDC_COMMENTS = 1003;

// Commands of the program's own.
constexpr UINT ID_VIEW_FIT_PICTURES = 32771;
constexpr UINT ID_VIEW_READ_ALOUD = 32772;

// The bookshelf: File, Bookshelf, its window and the list of its tiles.
constexpr UINT ID_FILE_BOOKSHELF = 32775;
constexpr UINT IDD_BOOKSHELF = 140;
constexpr UINT IDC_SHELF_TILES = 1010;
