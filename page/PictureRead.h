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
};

// Reads the picture of image type `type` at `path`. In a room, a JPEG picture too big for it
// is decoded reduced and the fitted copy is made; without one it is read whole. Setting
// `cancelled` gives the read up: it then holds no picture.
PictureRead ReadPictureFile(const CString& path, int type, const std::optional<PictureRoom>& room,
                            const std::atomic<bool>* cancelled = nullptr);

// The bytes reading that picture takes beyond what it leaves, where the image kit knows it.
std::size_t PictureReadingCost(const CString& path, int type,
                               const std::optional<PictureRoom>& room);
