#pragma once
// Where a text's words part, for every caption a book is given: one typed in Make a Book and
// one made from a picture's name. Kept to this one call, so that a splitter that also knows
// scripts written without blanks can take its place without its callers changing.

#include <string>
#include <string_view>
#include <vector>

namespace bookwriter {

// The words of `text`: the runs of it between any of the bytes of `separators`, in order.
// Separators side by side, or at either end, part no empty word, so a text of only separators
// has no words.
std::vector<std::string> SplitWords(std::string_view text, std::string_view separators);

} // namespace bookwriter
