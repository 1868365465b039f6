#pragma once

#include "kestdsp/plugin/parameterprototype/parameter-prototype.h"

namespace kestdsp::plugin::parameterprototype
{
// A whole number; values between whole numbers are stored as given and shown
// truncated toward zero.
class Integer : public ParameterPrototype
{
  public:
    Integer(double defaultValue, double min, double max);

    // Digits only (7.9 shows as 7); NaN shows as 0, values past the int32
    // range as its nearer end.
    std::string displayString(double linearValue) const override;
};
} // namespace kestdsp::plugin::parameterprototype
