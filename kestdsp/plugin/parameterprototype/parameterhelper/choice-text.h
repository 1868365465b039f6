#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kestdsp::plugin::parameterprototype::parameterhelper
{
// A typed choice: a number that is a key gives that key, any other number 0;
// otherwise the first name the text begins (ignoring case) gives its key,
// and no match gives 0.
int choiceStringToValue(const std::unordered_map<int, std::string> &names, std::string_view text);

// True, with the number stored through out (when out is not null), when the
// text begins with a base-10 int after optional white space and sign.
// Numbers outside the int range count as no number.
bool isNumber(std::string_view text, int *out);

// The key of the first entry, in the map's iteration order, whose name begins
// with the text, ignoring ASCII case. An empty text matches the first entry.
std::optional<int> partialMatchString(std::string_view text,
                                      const std::unordered_map<int, std::string> &names);
} // namespace kestdsp::plugin::parameterprototype::parameterhelper
