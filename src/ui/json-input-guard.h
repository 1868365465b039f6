#pragma once

// A look over untrusted settings text before JUCE's JSON parser sees it.
// That parser recurses once per nested object or array, so a clipboard full
// of brackets would overflow the stack; and it gathers the leading digits of
// a number, and the digits of an exponent, in fixed-size integers that
// overflow (undefined behaviour) on long runs. Texts that could do either are
// refused here; nothing our own writer produces comes near these limits.

#include <juce_core/juce_core.h>

namespace kestrivale::drevani::ui
{

struct JsonInputLimits
{
    // The settings text nests two deep; other tools' wrappers may add a few
    // levels. 64 keeps the parser's recursion to a few kilobytes of stack.
    static constexpr int maxDepth = 64;
    // The settings text is a few hundred bytes; a megabyte is no settings text.
    static constexpr int maxBytes = 1 << 20;
    // Below 10^18 the parser's int64 cannot overflow.
    static constexpr int maxIntegerDigits = 18;
    // Below 10^9 the parser's int exponent cannot overflow.
    static constexpr int maxExponentDigits = 9;
};

// True when the text is safe to hand to juce::JSON::parse: not longer than
// maxBytes, nesting not deeper than maxDepth, no number whose leading digit
// run or exponent (leading zeros aside) is longer than the limits, and every
// minus sign followed by a digit. It says nothing about the text being valid.
bool isSafeForJsonParser(const juce::String &text);

// The number reader behind juce::String::getDoubleValue overflows an int on
// an exponent of ten or more significant digits. Rewrites such an exponent to
// 999999999 with its sign, which reads to the same result (infinity, or zero
// for a negative exponent); any other text is returned unchanged.
juce::String withBoundedExponent(const juce::String &numberText);

} // namespace kestrivale::drevani::ui
