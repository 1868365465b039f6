/*
 * Free helpers for editing and formatting text. removeTrailingZeros reuses StringIterator's
 * backward scan and memory, and time formats through fmt.
 */
#include "kestdsp/str/string-ops.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "kestdsp/cha/character.h"
#include "kestdsp/str/string-iterator.h"

namespace kestdsp::str
{
std::vector<std::string> split(const std::string &text, std::string_view delimiter)
{
    std::vector<std::string> fields;
    if (delimiter.empty())
    {
        if (!text.empty())
            fields.push_back(text);
        return fields;
    }
    std::size_t pos = 0;
    for (std::size_t match = text.find(delimiter, pos); match != std::string::npos;
         match = text.find(delimiter, pos))
    {
        fields.push_back(text.substr(pos, match - pos));
        // Resuming after the whole delimiter keeps adjacent empty fields: "a,,b" with "," gives a,
        // the empty text and b.
        pos = match + delimiter.size();
    }
    if (pos < text.size())
        fields.push_back(text.substr(pos));
    return fields;
}

void removeWhiteSpace(std::string &text)
{
    text.erase(std::remove_if(text.begin(), text.end(), cha::isWhiteSpace), text.end());
}

void removeNonDigits(std::string &text)
{
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return !cha::isDigit(c); }),
               text.end());
}

void replace(std::string &text, char from, char to)
{
    std::replace(text.begin(), text.end(), from, to);
}

void padRight(std::string &text, std::string_view pad, int width)
{
    if (width <= 0 || pad.empty())
        return;
    const auto wanted = static_cast<std::size_t>(width);
    if (text.size() >= wanted)
        return;
    text.reserve(wanted);
    while (text.size() < wanted)
        text.append(pad.substr(0, wanted - text.size()));
}

void removeTrailingZeros(std::string &text)
{
    StringIterator it(text);
    it.restart();
    // Backs from the last character to the last nonzero digit, steps one past it, then remembers
    // the prefix from the 0 mark restart set. So "1.50" gives "1.5", and an empty text stays
    // empty.
    it.toEnd();
    it.backTo(sets::nonZeroDigits);
    it.move(1);
    it.remember();
    text = it.popMemory();
}

std::string time(double seconds, int digits)
{
    // digits 1 sets the threshold at 0.1 s: 0.05 gives "50.0ms", 0.5 gives "0.50s".
    if (std::pow(10.0, -digits) > seconds)
        return fmt::format("{:.1f}ms", seconds * 1000.0);
    return fmt::format("{:.2f}s", seconds);
}
} // namespace kestdsp::str
