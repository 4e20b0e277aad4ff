#pragma once
// Where a text's words part, for every caption a book is given: one typed in Make a Book, one
// made from a picture's name, and one read from an EPUB's text. The first two part only at
// their separators; the text of a book may be in a script written without blanks between its
// words, and parts where ICU's word boundaries say.

#include <string>
#include <string_view>
#include <vector>

namespace bookwriter {

// The words of `text`: the runs of it between any of the bytes of `separators`, in order.
// Separators side by side, or at either end, part no empty word, so a text of only separators
// has no words.
std::vector<std::string> SplitWords(std::string_view text, std::string_view separators);

// The words of `text` in any script, as a caption shows them: parted at any of the bytes of
// `separators`, at Unicode's white space and control characters, and between two words that
// ICU's word boundaries part though nothing stands between them (Japanese, Chinese, Thai, Lao,
// Khmer, Myanmar). Punctuation stays with the word before it; opening punctuation after a
// blank (a bracket, an opening quote) goes with the word after it, and a symbol between blanks
// is a word of its own. Punctuation between
// two words of a script written with blanks joins them ("high-flying", "Tom&Jerry"). Bytes
// that are not UTF-8 stay as they are, each read as U+FFFD.
std::vector<std::string> SplitWordsInEveryScript(std::string_view text,
                                                 std::string_view separators);

} // namespace bookwriter
