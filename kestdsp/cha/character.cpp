/*
 * ASCII-only classes and case changes, written as plain range and equality checks so no locale
 * affects results; the case-insensitive tests compare through toLower.
 */
#include "kestdsp/cha/character.h"

namespace kestdsp::cha
{
char toUpper(char c)
{
    // Shifts by the distance between the cases: 'c' - 'a' + 'A' gives 'C'; anything not lower case
    // passes through unchanged.
    return isLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}

char toLower(char c)
{
    return isUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

bool is(char c, char d)
{
    return c == d;
}

bool is_i(char c, char d)
{
    return toLower(c) == toLower(d);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isNumeric(char c)
{
    return isDigit(c) || c == '+' || c == '-' || c == '.';
}

bool isAlphabet(char c)
{
    return isUpper(c) || isLower(c);
}

bool isWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isNewLine(char c)
{
    return c == '\r' || c == '\n';
}

bool isAny(char c, std::string_view set)
{
    return set.find(c) != std::string_view::npos;
}

bool isAny_i(char c, std::string_view set)
{
    for (const char s : set)
        if (is_i(c, s))
            return true;
    return false;
}

bool isUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

bool isLower(char c)
{
    return c >= 'a' && c <= 'z';
}

int numericValue(char c)
{
    // Signs and '.', though isNumeric accepts them, give 0 here.
    return isDigit(c) ? c - '0' : 0;
}
} // namespace kestdsp::cha
