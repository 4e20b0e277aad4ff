#pragma once
// How a book takes its words and names from picture files: a page's caption from the picture's
// name, and the name a picture is copied in under.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bookwriter {

// The words of a picture's name, its extension left out: "the_red_kite.jpg" and "my.cat.png"
// give "the", "red", "kite" and "my", "cat"; "Hot cocoa: in.png" gives "Hot", "cocoa∶", "in".
std::vector<std::string> CaptionWordsOf(const std::filesystem::path& picture);

// A word as a book keeps it: a ':', which a book reads as a word's end, becomes U+2236 (the
// ratio sign, which looks the same). Every way into a book's captions passes its words here.
std::string BookWord(std::string_view word);
// The words of `text` parted at `separators` (SplitWords), each as a book keeps it.
std::vector<std::string> BookWords(std::string_view text, std::string_view separators);

// A caption as the book stores it: the words parted by ':'.
std::string BookCaption(const std::vector<std::string>& words);

// The first name for a copy of a picture named `stem` that reads as `type` which `usable`
// takes: the stem with its dots turned into '_' (the reader takes a picture's type from the
// first dot) and what would break the book's line dropped ("picture" when nothing is left),
// and the type's extension, then with "_2", "_3"... added.
std::string CopyName(std::string_view stem, int type,
                     const std::function<bool(const std::string&)>& usable);

} // namespace bookwriter
