/*
 * Builds a discrete parameter with no conversion of its own and shows its values as whole numbers.
 */
#include "kestdsp/plugin/parameterprototype/integer.h"

#include <fmt/format.h>

#include "kestdsp/convert/double-to-int.h"

namespace kestdsp::plugin::parameterprototype
{
Integer::Integer(double defaultValue_, double min_, double max_)
{
    kind = kindDiscrete;
    defaultValue = defaultValue_;
    min = min_;
    max = max_;
}

std::string Integer::displayString(double linearValue) const
{
    // Only the text is whole: the stored linear and dsp values keep any fraction.
    return fmt::format("{}", convert::double_to_int(linearValue));
}
} // namespace kestdsp::plugin::parameterprototype
