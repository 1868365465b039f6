#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestdsp::plugin::parameterprototype
{
// One parameter's kind, default and range, its conversions between the mapped
// domain (what a patch stores and DSP code receives, inside [min, max]) and
// the linear domain (the position along the range), its texts, and its
// current value in every form readers want.
//
// Used by one thread at a time, as its owner arranges; nothing here locks or
// allocates on the update path.
class ParameterPrototype
{
  public:
    // getPatchValueString's text form: continuous numbers are trimmed,
    // discrete ones keep their fixed six decimals.
    static constexpr std::int32_t kindContinuous = 0;
    static constexpr std::int32_t kindDiscrete = 1;

    std::int32_t kind = kindContinuous;
    double defaultValue = 0.0; // mapped domain
    double min = 0.0;
    double max = 1.0;
    double linear = 0.0;
    // The value DSP code reads (patchToDsp of the mapped value), with its
    // truncated and single-precision copies kept in step.
    double dsp = 0.0;
    std::int32_t dspInt = 0;
    float dspFloat = 0.0f;
    // Runs after every update, on the updating thread. Never null by default.
    void (*onChange)();

    ParameterPrototype();
    virtual ~ParameterPrototype() = default;
    ParameterPrototype(const ParameterPrototype &) = default;
    ParameterPrototype(ParameterPrototype &&) = default;
    ParameterPrototype &operator=(const ParameterPrototype &) = default;
    ParameterPrototype &operator=(ParameterPrototype &&) = default;

    virtual double mappedToLinear(double mapped) const;
    virtual double linearToMapped(double linearValue) const;
    // Text to linear value.
    virtual double stringToValue(std::string_view text) const;
    // Linear value to text: the mapped value with six decimals.
    virtual std::string valueToString(double linearValue) const;
    // Typed text to mapped value.
    virtual double userStringToValue(std::string_view text) const;
    virtual double patchToDsp(double mapped) const;
    virtual std::string displayString(double linearValue) const;
    // The stored value as patch text (see kind).
    virtual std::string getPatchValueString() const;
    // Parses text as a mapped value and applies it; unreadable text counts as 0.
    virtual void updateValueFromXml(const std::string &text);

    // The shared update paths of every update operation: set linear, then
    // dsp and its copies, then call onChange once.
    void applyMapped(double mapped);
    void applyLinear(double linearValue);

  private:
    void setDsp(double value);
};
} // namespace kestdsp::plugin::parameterprototype
