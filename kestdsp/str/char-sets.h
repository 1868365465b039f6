#pragma once

#include <string>
#include <string_view>

namespace kestdsp::str
{
// The sets as compile-time views, which the library's own code uses: usable
// even from other units' static initialisation.
namespace sets
{
inline constexpr std::string_view nonZeroDigits = "123456789";
inline constexpr std::string_view blanks = " \t\r\n";
inline constexpr std::string_view signs = "+-";
inline constexpr std::string_view digits = "0123456789";
inline constexpr std::string_view spaces = " \t";
inline constexpr std::string_view alphaDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr std::string_view alphaNumerics = "+-.0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
} // namespace sets

// The library's character-set texts. Namespace-scope const objects have
// internal linkage: every unit that includes this header builds and owns its
// own copies at load, and nothing writes them afterwards, so any thread may
// read them.
const std::string NONZERODIGITS{sets::nonZeroDigits};
const std::string BLANKS{sets::blanks};
const std::string SIGNS{sets::signs};
const std::string DIGITS{sets::digits};
const std::string SPACES{sets::spaces};
// The ten digits, then A to Z.
const std::string ALPHADIGITS{sets::alphaDigits};
// Plus, minus and full stop, then ALPHADIGITS.
const std::string ALPHANUMERICS{sets::alphaNumerics};
} // namespace kestdsp::str
