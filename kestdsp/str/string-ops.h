#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kestdsp/str/char-sets.h"

namespace kestdsp::str
{
// The fields between delimiters. Empty fields are kept except a trailing one
// ("a,b," gives a and b); an empty text gives none. The search resumes after
// the whole delimiter; an empty delimiter gives the text as one field.
std::vector<std::string> split(const std::string &text, std::string_view delimiter);

// Drops every character isWhiteSpace accepts, keeping the order of the rest.
void removeWhiteSpace(std::string &text);

// Keeps only the decimal digits.
void removeNonDigits(std::string &text);

void replace(std::string &text, char from, char to);

// Appends pad until the text is width characters long, cutting the last copy
// of a longer pad to fit. Nothing when width <= 0, the text is long enough
// or pad is empty.
void padRight(std::string &text, std::string_view pad, int width);

// Cuts the text after its last character from "123456789"; with none, only
// its first character stays ("000" gives "0", "10.0" gives "1").
void removeTrailingZeros(std::string &text);

// A duration: "12.3ms" below 10^-digits seconds, else "0.50s".
std::string time(double seconds, int digits);
} // namespace kestdsp::str
