#pragma once
// How much bigger than the design's 800 x 600 window a page is drawn. Full screen scales the
// whole page to the screen; the text size scales the caption's and the title's fonts on top.
// The default draws the design exactly.

#include <algorithm>
#include <cmath>

struct PageScale {
    // Pictures, the picture's margin and frame, and the page buttons.
    double page = 1.0;
    // The caption's and the title's fonts and the 36- and 42-point metrics measured with them.
    double text = 1.0;
};

// The design's window, which a full-screen page is scaled from.
constexpr int kDesignWidth = 800;
constexpr int kDesignHeight = 600;

// k = min(W / 800, H / 600) for a screen of W x H pixels.
inline double FullScreenFactor(int width, int height) {
    return std::min(static_cast<double>(width) / kDesignWidth,
                    static_cast<double>(height) / kDesignHeight);
}

// A length of the design scaled and rounded; a length that the design has is never scaled
// away entirely.
inline int ScaledLength(int length, double scale) {
    const int scaled = static_cast<int>(std::lround(length * scale));
    return length > 0 ? std::max(scaled, 1) : scaled;
}
