#include "ui/json-number.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include <juce_core/juce_core.h>

namespace kestrivale::drevani::ui
{

namespace
{
// Fifteen decimals: the writer's promised limit, and enough to carry every
// float exactly to the reader (a float needs at most nine significant digits).
constexpr int kDecimals = 15;
} // namespace

std::string jsonDouble(double value)
{
    if (!std::isfinite(value))
        return "null";

    auto magnitude = std::abs(value);
    // The scientific band is JUCE's own and prints alike in every version.
    if (magnitude >= 1.0e6 || magnitude <= 1.0e-5)
        return juce::var(value).toString().toStdString();

    if (std::trunc(value) == value)
    {
        std::array<char, 32> buf{};
        auto res =
            std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, 1);
        return std::string(buf.data(), res.ptr);
    }

    // to_chars is correctly rounded and ignores the process locale, which a
    // host may have set to one with a decimal comma.
    std::array<char, 64> buf{};
    auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed,
                             kDecimals);
    std::string text(buf.data(), res.ptr);
    auto last = text.find_last_not_of('0');
    if (text[last] == '.')
        ++last; // a value that rounds to a whole number keeps one zero
    text.erase(last + 1);
    return text;
}

std::string jsonInteger(float value)
{
    if (!std::isfinite(value))
        return "null";
    double rounded = std::round(static_cast<double>(value));
    // 2^63 is exactly representable; anything at or beyond it saturates.
    constexpr double kLimit = 9223372036854775808.0;
    std::int64_t whole;
    if (rounded >= kLimit)
        whole = std::numeric_limits<std::int64_t>::max();
    else if (rounded < -kLimit)
        whole = std::numeric_limits<std::int64_t>::min();
    else
        whole = static_cast<std::int64_t>(rounded);
    return std::to_string(whole);
}

} // namespace kestrivale::drevani::ui
