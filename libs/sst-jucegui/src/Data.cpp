/*
 * Converts a continuous value to and from text with locale-independent charconv routines, and maps
 * it onto 0..1.
 */
#include "sst/jucegui/data/Continuous.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace sst::jucegui::data
{

std::string Continuous::getValueAsStringFor(float f) const
{
    char buf[64];
    // Fixed notation, three decimals: 0.5f gives "0.500".
    auto res = std::to_chars(buf, buf + sizeof(buf), f, std::chars_format::fixed, 3);
    if (res.ec != std::errc())
        return "-";
    return std::string(buf, res.ptr);
}

void Continuous::setValueAsString(const std::string &s)
{
    auto b = s.find_first_not_of(" \t");
    // Blank text changes nothing; neither does text that is not a number or parses to inf or nan.
    if (b == std::string::npos)
        return;
    float v{0.f};
    auto res = std::from_chars(s.data() + b, s.data() + s.size(), v);
    if (res.ec == std::errc() && std::isfinite(v))
        setValueFromGUI(v);
}

float Continuous::getValue01() const
{
    auto r = getMax() - getMin();
    // A zero, negative or NaN range gives 0; otherwise min -1, max 1, value 0 gives 0.5, and
    // values outside the range clamp.
    if (!(r > 0.f))
        return 0.f;
    return std::clamp((getValue() - getMin()) / r, 0.f, 1.f);
}

} // namespace sst::jucegui::data
