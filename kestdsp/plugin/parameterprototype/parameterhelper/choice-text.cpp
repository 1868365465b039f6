/*
 * Turns typed text into a choice key. Numeric text is checked against the map's keys, and other
 * text is matched as a case-insensitive prefix of the names. Both paths fall back to 0 instead of
 * failing.
 */
#include "kestdsp/plugin/parameterprototype/parameterhelper/choice-text.h"

#include "kestdsp/cha/character.h"
#include "kestdsp/convert/string-to-number.h"

namespace kestdsp::plugin::parameterprototype::parameterhelper
{
int choiceStringToValue(const std::unordered_map<int, std::string> &names, std::string_view text)
{
    if (isNumber(text, nullptr))
    {
        const int key = convert::string_to_int(text);
        // A number that is not a key gives 0; with keys 0 to 3, text 7 gives 0.
        return names.count(key) != 0 ? key : 0;
    }
    return partialMatchString(text, names).value_or(0);
}

bool isNumber(std::string_view text, int *out)
{
    const auto number = convert::parse_int(text);
    if (number && out != nullptr)
        *out = *number;
    return number.has_value();
}

std::optional<int> partialMatchString(std::string_view text,
                                      const std::unordered_map<int, std::string> &names)
{
    for (const auto &[key, name] : names)
    {
        // A text longer than the name cannot be its prefix, and skipping it keeps name[i] in
        // range.
        if (text.size() > name.size())
            continue;
        bool matches = true;
        for (std::size_t i = 0; i < text.size() && matches; ++i)
            matches = cha::toLower(text[i]) == cha::toLower(name[i]);
        if (matches)
            return key;
    }
    return std::nullopt;
}
} // namespace kestdsp::plugin::parameterprototype::parameterhelper
