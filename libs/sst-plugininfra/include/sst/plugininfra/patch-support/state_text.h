#pragma once

// Number reading and writing for the patch state text. Both sides use
// to_chars/from_chars, which ignore the process locale, so a state saved
// under a comma-decimal locale reads back anywhere and the bytes stay equal.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace sst::plugininfra::patch_support::state_text
{

// Fixed notation with six decimals ("%.6f" in the classic locale).
inline std::string formatValue(double v)
{
    // 3.4e38 in fixed notation is 39 digits, a point and six decimals.
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof(buf), v, std::chars_format::fixed, 6);
    if (ec != std::errc{})
        return "0.000000";
    return std::string(buf, ptr);
}

inline std::string_view trimBlanks(std::string_view s)
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The whole attribute must be the number, blanks around it aside; a missing
// attribute (null) is no number.
inline std::optional<int64_t> parseInteger(const char *text)
{
    if (!text)
        return std::nullopt;
    auto s = trimBlanks(text);
    if (s.size() > 1 && s.front() == '+' && s[1] != '-')
        s.remove_prefix(1);
    int64_t r{0};
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), r, 10);
    if (s.empty() || ec != std::errc{} || ptr != s.data() + s.size())
        return std::nullopt;
    return r;
}

// Only finite numbers count: "nan" or "inf" in a state is treated as no value.
inline std::optional<double> parseFiniteNumber(const char *text)
{
    if (!text)
        return std::nullopt;
    auto s = trimBlanks(text);
    if (s.size() > 1 && s.front() == '+' && s[1] != '-')
        s.remove_prefix(1);
    double r{0};
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), r);
    if (s.empty() || ec != std::errc{} || ptr != s.data() + s.size() || !std::isfinite(r))
        return std::nullopt;
    return r;
}

} // namespace sst::plugininfra::patch_support::state_text
