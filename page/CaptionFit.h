#pragma once
// How much text a page of the reader's first view shows: its caption wrapped by the reader's own
// caption layout in the page area of the 800 x 600 window at 100 % text, above the page buttons,
// with a fitted picture keeping at least 40 % of the page area's height.

#include <cstddef>
#include <string>
#include <vector>

// A fitted picture keeps at least this share of the first view's page area's height.
constexpr double kLeastPictureShare = 0.4;

// The caption lines a page of the first view holds, with a picture or without.
int CaptionLinesOnFirstView(bool withPicture);

// How many of the caption's first words a page of the first view shows whole: all of them
// when they fit, else those of its first lines that fit. Measures text, so the GUI layer must
// be running.
size_t WordsOnFirstView(const std::vector<std::string>& words, bool withPicture);
