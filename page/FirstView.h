#pragma once
// The reader's first view: the page area of the 800 x 600 main window as it first opens, at
// 100 % text. tovaleen-tool check, which has no window, judges pictures by it, and the EPUB
// import fits a page's text to it.

#include "page/PageFit.h"

// The page buttons' row along the bottom of the view's client area.
constexpr int kPageButtonHeight = 30;

// The view's page area when the 800 x 600 main window first opens, as measured under openbox,
// and the 42-point line height there ("Arial" as Liberation Sans at 96 dpi).
constexpr int kFirstViewWidth = 798;
constexpr int kFirstViewHeight = 497;
constexpr int kFirstViewLargeLineHeight = 63;
// The largest picture that view shows whole, with its caption line above the page buttons:
// 798 x 378.
constexpr int kFirstViewPictureWidth = kFirstViewWidth;
constexpr int kFirstViewPictureHeight =
    PictureRoomHeight(kFirstViewHeight - kPageButtonHeight, kFirstViewLargeLineHeight);
