#pragma once

#include <string>

namespace kestdsp::str
{
// Rewrites a number text (optional blanks, sign, digits, point, digits; the
// rest is ignored) with a bounded count of decimals, rounding half up on the
// digit text:
// - totalDigits bounds the digits of integer and fraction together (the
//   integer part is never cut);
// - at most maxDecimals decimals are kept (below 0 counts as 0);
// - unless trimZeros, at least minDecimals, padded with zeros; with
//   trimZeros, trailing zeros go but one decimal stays ("1.0");
// - dropLeadingZero writes "0.5" as ".5" and "0" as the empty text; a carry
//   into the dropped zero writes "1".
std::string limitDecimals(const std::string &text, int totalDigits, int minDecimals,
                          int maxDecimals, bool trimZeros, bool dropLeadingZero);
} // namespace kestdsp::str
