// model/text_format.h - the short number texts of lists, dialogs and files.
#ifndef QUORVEX_MODEL_TEXT_FORMAT_H
#define QUORVEX_MODEL_TEXT_FORMAT_H

#include <string>
#include <string_view>

namespace qv {

// x in fixed-point notation with `decimals` decimals, right-aligned in a field
// of `width` characters ("." as decimal point whatever the locale; a longer
// text is written in full). A value that is not a finite number is "--".
std::string FormatFixed(double x, int decimals, int width = 0);

// Leading blanks removed, then a leading "0", then the "0" of a leading "-0"
// when the text is longer than 3 characters: "   0.10000" -> ".10000".
std::string ShortenNumberText(std::string_view text);

// The value text of the parameter and statistics lists: "0", ".500^m",
// ".500^µ" (UTF-8), ".10000", "50.000", "1000.0"; "--" when not finite.
std::string ShortValueText(double x);

// The shortest text that reads back as exactly x, in the "C" notation
// whatever the locale.
std::string ShortestNumberText(double x);

// 12 characters, right-aligned, decimals by magnitude: the clipboard and
// statistics-file form of a value.
std::string FixedValueText(double x);

// 1-based position of the first or last occurrence of c in text; 0 when absent.
int FirstPosition(std::string_view text, char c);
int LastPosition(std::string_view text, char c);

}  // namespace qv

#endif  // QUORVEX_MODEL_TEXT_FORMAT_H
