#pragma once

#include <string_view>

// ASCII character classes of the default locale, whatever locale the host
// sets; bytes from 0x80 up belong to no class.
namespace kestdsp::cha
{
char toUpper(char c);
char toLower(char c);
bool is(char c, char d);
// Equal ignoring ASCII case.
bool is_i(char c, char d);
bool isDigit(char c);
// A digit, '+', '-' or '.'.
bool isNumeric(char c);
bool isAlphabet(char c);
// Blank, tab, line feed, vertical tab, form feed or carriage return.
bool isWhiteSpace(char c);
bool isNewLine(char c);
bool isAny(char c, std::string_view set);
// isAny ignoring ASCII case; false for an empty set.
bool isAny_i(char c, std::string_view set);
bool isUpper(char c);
bool isLower(char c);
// 0 to 9 for a digit, 0 for anything else.
int numericValue(char c);
} // namespace kestdsp::cha
