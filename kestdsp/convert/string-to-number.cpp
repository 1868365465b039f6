#include "kestdsp/convert/string-to-number.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace kestdsp::convert
{
namespace
{
// The C library's white space, fixed rather than taken from the locale.
bool isCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Drops leading white space and a '+' (from_chars only takes '-').
// False when what remains cannot start a number.
bool trimForNumber(std::string_view &text)
{
    while (!text.empty() && isCSpace(text.front()))
        text.remove_prefix(1);
    if (!text.empty() && text.front() == '+')
    {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-')
            return false;
    }
    return !text.empty();
}
} // namespace

std::optional<double> parse_double(std::string_view text)
{
    if (!trimForNumber(text))
        return std::nullopt;
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> parse_int(std::string_view text)
{
    if (!trimForNumber(text))
        return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (error != std::errc{})
        return std::nullopt;
    return value;
}

double string_to_double(std::string_view text)
{
    return parse_double(text).value_or(0.0);
}

int string_to_int(std::string_view text)
{
    return parse_int(text).value_or(0);
}
} // namespace kestdsp::convert
