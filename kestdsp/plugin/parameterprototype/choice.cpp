/*
 * A choice prototype over named integer keys: text maps to a value through the shared helper, and
 * a value maps to text by rounding to the nearest key.
 */
#include "kestdsp/plugin/parameterprototype/choice.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kestdsp/plugin/parameterprototype/parameterhelper/choice-text.h"

namespace kestdsp::plugin::parameterprototype
{
Choice::Choice(int defaultValue_, const std::unordered_map<int, std::string> &names_)
    : names(names_)
{
    kind = kindDiscrete;
    defaultValue = defaultValue_;
    // Starting at 0 makes min the most negative key, or 0 when no key is negative.
    int smallest = 0;
    for (const auto &[key, name] : names)
        smallest = std::min(smallest, key);
    min = smallest;
    // max counts names, not the largest key: keys {0, 1, 5} give max 2.
    max = static_cast<double>(names.size()) - 1.0;
}

double Choice::stringToValue(std::string_view text) const
{
    return parameterhelper::choiceStringToValue(names, text);
}

std::string Choice::valueToString(double linearValue) const
{
    // Rounds half away from zero: 1.5 names key 2, and -0.5 names key -1.
    const double nearest = std::round(linearValue);
    // NaN and values past the int range name no key.
    if (!(nearest >= static_cast<double>(std::numeric_limits<int>::min()) &&
          nearest <= static_cast<double>(std::numeric_limits<int>::max())))
        return {};
    const auto found = names.find(static_cast<int>(nearest));
    return found == names.end() ? std::string{} : found->second;
}

std::string Choice::displayString(double linearValue) const
{
    return valueToString(linearValue);
}
} // namespace kestdsp::plugin::parameterprototype
