#pragma once

// Number texts of the settings text. JUCE 7's JSON writer prints doubles with
// sixteen significant digits whatever decimal limit it is given; the settings
// text promises at most fifteen decimal places, so the text is written here.

#include <string>

namespace kestrivale::drevani::ui
{

// A double as the settings text writes it: between 0.00001 and 1000000
// (both excluded) a whole number gets ".0" and any other number fifteen
// decimal places with trailing zeros cut; outside that band JUCE's own
// scientific form; "null" for NaN and the infinities, which JSON cannot hold.
std::string jsonDouble(double value);

// A stored float as a JSON integer: nearest, halves away from zero. Defined
// for every input: the int64 range saturates, NaN and infinities give "null".
std::string jsonInteger(float value);

} // namespace kestrivale::drevani::ui
