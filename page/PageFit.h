#pragma once
// Fit Pictures: a picture too big for its page's room is drawn scaled down, keeping its aspect
// ratio, so that the whole picture and the whole caption line show; it is never scaled up.

#include "platform/Gdi.h"
#include "platform/Geometry.h"

// A fitted picture stays this many pixels narrower than the page's drawing width.
constexpr int kFitMargin = 10;

// A page's picture stands this many rows below the top.
constexpr int kPictureTopRow = 5;

// The rows of a page above `captionFloor` that its picture can fill with its whole caption line
// below it: less the rows above the picture, the gap of a third of the 42-point line height
// `largeLineHeight` and the line itself.
constexpr int PictureRoomHeight(int captionFloor, int largeLineHeight) {
    return captionFloor - kPictureTopRow - largeLineHeight / 3 - largeLineHeight;
}

// The room of a page drawn with its picture fitted: the drawing width less kFitMargin across,
// and the caption line (its top plus the 42-point line height) ending at or above
// `captionFloor`.
struct PageFit {
    int captionFloor;
};

// The size at which a picture of `picture` pixels stands on a page `width` wide: its own when
// it fits, else the largest of its shape that does; 0 x 0 when the room holds no picture.
CSize FitPicture(CSize picture, int width, const PageFit& fit, const TEXTMETRIC& large);
