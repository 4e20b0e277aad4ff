#pragma once
// Reading a page's picture: the one way, for a page drawn at once and for one read ahead on
// another thread. Reading touches no page and no window.

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>

#include "page/PageFit.h"
#include "platform/Gdi.h"
#include "platform/Geometry.h"
#include "platform/String.h"

// The room a fitted picture is drawn into: a page `width` wide fitted as `fit` says, with the
// view's 42-point metrics, the picture first scaled with the page by `scale` (full screen).
struct PictureRoom {
    int width;
    PageFit fit;
    TEXTMETRIC large;
    double scale = 1.0;
};

// The size a picture of `picture` pixels is drawn at in the room.
CSize ShownSize(CSize picture, const PictureRoom& room);

struct PictureRead {
    // The picture as read, decoded no larger than it is shown; a bitmap without pixels when
    // the page has no usable picture.
    std::unique_ptr<CBitmap> bitmap;
    // The picture at its size in the room, when that differs from the bitmap's.
    std::unique_ptr<CBitmap> fitted;
    // The picture's own size; 0 x 0 without one.
    CSize pictureSize;
    // Why the page has no picture, as the image kit says; empty when it has one, or names none.
    CString reason;
    // Set when `bitmap` is the picture only as it is drawn in a room of this page scale (what
    // was `fitted`): it is drawn at its own size and no other, and read again for any other.
    std::optional<double> shownOnlyAt;
};

// Pictures of more pixels than this (8 megapixels) take a tenth of a second or more to read: a
// page shown on screen reads them beside the window's thread, and keeps only their fitted copy.
constexpr long long kPixelsReadAtOnce = 8LL << 20;
// Whether a picture of `size` pixels is read beside the window's thread.
bool ReadBesideWindow(CSize size);

// Reads the picture of image type `type` at `path`. In a room, a JPEG picture too big for it
// is decoded reduced and the fitted copy is made (for a page scaled with the screen, from the
// picture framed one pixel wide, as the page draws it); without one it is read whole. Setting
// `cancelled` gives the read up: it then holds no picture.
PictureRead ReadPictureFile(const CString& path, int type, const std::optional<PictureRoom>& room,
                            const std::atomic<bool>* cancelled = nullptr);

// As ReadPictureFile, for a picture read beside the window's thread: a picture read beside it
// in a room keeps only its fitted copy, the original let go.
PictureRead ReadPictureBeside(const CString& path, int type, const std::optional<PictureRoom>& room,
                              const std::atomic<bool>* cancelled = nullptr);

// The picture's own size as the file's header gives it; 0 x 0 when it can't be read so.
CSize PictureHeaderSize(const CString& path, int type);

// The bytes reading that picture takes beyond what it leaves, where the image kit knows it; for
// a picture read beside the window and kept only as shown, at least the whole picture and its
// copy.
std::size_t PictureReadingCost(const CString& path, int type,
                               const std::optional<PictureRoom>& room);
