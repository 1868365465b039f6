#pragma once

#include <string>
#include <unordered_map>

#include "kestdsp/plugin/parameterprototype/parameter-prototype.h"

namespace kestdsp::plugin::parameterprototype
{
// One of a set of named integer keys.
class Choice : public ParameterPrototype
{
  public:
    std::unordered_map<int, std::string> names;

    // min is the smallest of 0 and the keys, but max is the number of names
    // minus one: right for keys 0 .. n-1, which is how choices are numbered.
    Choice(int defaultValue, const std::unordered_map<int, std::string> &names);

    // Key from a number or from the start of a name; 0 when nothing matches.
    double stringToValue(std::string_view text) const override;
    // The name of the key nearest the value (halves away from zero); empty
    // when there is no such key.
    std::string valueToString(double linearValue) const override;
    std::string displayString(double linearValue) const override;
};
} // namespace kestdsp::plugin::parameterprototype
