/*
 * Gives the base parameter identity conversions plus the text and update paths that subclasses
 * reuse by overriding only the conversions. Because the text methods call the virtual conversions,
 * overriding mappedToLinear and linearToMapped also changes the texts. Text reaches the value
 * through updateValueFromXml. applyMapped and applyLinear store linear, then pass the mapped value
 * through patchToDsp to setDsp. setDsp refreshes dsp, dspInt and dspFloat, then calls onChange.
 */
#include "kestdsp/plugin/parameterprototype/parameter-prototype.h"

#include "kestdsp/convert/double-to-int.h"
#include "kestdsp/convert/string-to-number.h"
#include "kestdsp/op/empty.h"
#include "kestdsp/str/limit-decimals.h"

namespace kestdsp::plugin::parameterprototype
{
// Starts with op::empty so the update path always has something to call; setting it to null later
// turns the call off.
ParameterPrototype::ParameterPrototype() : onChange(&op::empty) {}

double ParameterPrototype::mappedToLinear(double mapped) const
{
    return mapped;
}

double ParameterPrototype::linearToMapped(double linearValue) const
{
    return linearValue;
}

double ParameterPrototype::stringToValue(std::string_view text) const
{
    return mappedToLinear(convert::string_to_double(text));
}

std::string ParameterPrototype::valueToString(double linearValue) const
{
    return std::to_string(linearToMapped(linearValue));
}

double ParameterPrototype::userStringToValue(std::string_view text) const
{
    return linearToMapped(convert::string_to_double(text));
}

double ParameterPrototype::patchToDsp(double mapped) const
{
    return mapped;
}

std::string ParameterPrototype::displayString(double linearValue) const
{
    return valueToString(linearValue);
}

std::string ParameterPrototype::getPatchValueString() const
{
    // std::to_string always gives six decimals, so 0.5 becomes 0.500000, which discrete kinds keep
    // as is.
    const std::string text = std::to_string(linearToMapped(linear));
    switch (kind)
    {
    case kindContinuous:
        // Shortest faithful text: at least one decimal, at most nine.
        return str::limitDecimals(text, 99, 1, 9, true, false);
    case kindDiscrete:
        return text;
    default:
        return {};
    }
}

void ParameterPrototype::updateValueFromXml(const std::string &text)
{
    applyMapped(convert::string_to_double(text));
}

void ParameterPrototype::applyMapped(double mapped)
{
    linear = mappedToLinear(mapped);
    // patchToDsp takes the mapped value as given, not one recomputed from linear.
    setDsp(patchToDsp(mapped));
}

void ParameterPrototype::applyLinear(double linearValue)
{
    linear = linearValue;
    setDsp(patchToDsp(linearToMapped(linearValue)));
}

void ParameterPrototype::setDsp(double value)
{
    dsp = value;
    dspInt = convert::double_to_int(value);
    dspFloat = static_cast<float>(value);
    if (onChange != nullptr)
        onChange();
}
} // namespace kestdsp::plugin::parameterprototype
