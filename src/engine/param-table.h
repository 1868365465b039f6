#pragma once

// The one list of the plug-in's parameters. The patch's metadata and values,
// the reverb's DSP parameter objects, the hand-over of values to the reverb,
// the settings-text keys and the editor's slider order are all built from
// these rows, so a parameter is added by adding its row (and its tests).
//
// Row order is node order: the order of Patch::DrevaniNode, of
// DrevaniKestParams, of the editor's sliders and of the settings text. Host
// order (Main first, then the groups by name) is derived by the Patch.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kestrivale::drevani
{

// How a value reads as text; also decides the value's type and DSP object.
enum class TextFormat
{
    percent,    // a float shown times 100 with 2 decimals and unit "%"
    decimal,    // a float shown with 3 decimals and the row's unit
    valueNames, // an integer shown by its name, one name per value from 0
    integer,    // an integer shown in decimal
};

// Integers are held as whole-numbered floats, stepped for the host and
// written as JSON integers in the settings text.
constexpr bool holdsWholeNumbers(TextFormat f)
{
    return f == TextFormat::valueNames || f == TextFormat::integer;
}

// Not an argument of the reverb: the engine's own output gain.
inline constexpr int kOutputGain = -1;
inline constexpr std::size_t kMaxValueNames = 4;

struct ParamRow
{
    // The settings-text key, and the name of the parameter's member in
    // Patch::DrevaniNode and DrevaniKestParams.
    const char *key;
    uint32_t id;
    const char *name;
    const char *group;
    TextFormat format;
    // Exact decimals: the DSP objects take them as doubles, the patch as the
    // nearest floats.
    double minValue, maxValue, defaultValue;
    // Follows the value text; the editor's slider shows it apart.
    const char *unit;
    // Position among the values of kestdsp_drevani_reverb_set_params, or
    // kOutputGain.
    int reverbArg;
    std::array<const char *, kMaxValueNames> valueNames{};
};

// Seed stops at 2^24 - 1: every value up to there is exact in a float. The
// reverb takes the seed before the style.
// clang-format off
inline constexpr ParamRow kParamTable[] = {
    // key              id   name                group        format                  min  max         default unit reverb
    {"mix",             500, "Mix",              "Main",      TextFormat::percent,    0.0, 1.0,        0.43,   "%", 0},
    {"diffusionSize",   501, "Diffusion Size",   "Diffusion", TextFormat::decimal,    0.0, 1.0,        0.35,   "",  1},
    {"diffusionAmount", 502, "Diffusion Amount", "Diffusion", TextFormat::decimal,    0.0, 0.98,       0.7,    "",  2},
    {"delaySize",       503, "Delay Time",       "Echo",      TextFormat::decimal,    0.0, 1.0,        0.02,   "",  3},
    {"recycle",         504, "Recycle",          "Echo",      TextFormat::decimal,    0.0, 0.98,       0.7,    "",  4},
    {"lfoAmplitude",    505, "Mod(~)Amp",        "Mod",       TextFormat::decimal,    0.0, 1.0,        0.07,   "",  5},
    {"lfoBaseSpeed",    506, "Mod(~)Speed",      "Mod",       TextFormat::decimal,    0.0, 1.0,        0.83,   "",  6},
    {"lfoVariation",    507, "Mod(~)Vary",       "Mod",       TextFormat::decimal,    0.0, 1.0,        0.001,  "",  7},
    {"lfoStyle",        508, "Mod(~)Style",      "Mod",       TextFormat::valueNames, 0.0, 1.0,        0.0,    "",  9, {"Parabol", "FBM"}},
    {"seed",            509, "Seed",             "Mod",       TextFormat::integer,    0.0, 16777215.0, 0.0,    "",  8},
    {"amplitude",       510, "Amplitude",        "Main",      TextFormat::decimal,    0.0, 1.0,        1.0,    "",  kOutputGain},
};
// clang-format on

inline constexpr std::size_t kParamCount = std::size(kParamTable);

// The row of the member called `key`; a name the table lacks does not compile.
consteval std::size_t paramIndex(std::string_view key)
{
    for (std::size_t i = 0; i < kParamCount; ++i)
        if (key == kParamTable[i].key)
            return i;
    throw "no parameter row with this key";
}

constexpr std::size_t valueNameCount(const ParamRow &row)
{
    std::size_t n = 0;
    while (n < kMaxValueNames && row.valueNames[n] != nullptr)
        ++n;
    return n;
}

// The value names as the patch's metadata and the reverb's choice object
// hold them. Built from one range, as from an initializer list, so both get
// the same buckets and iteration order.
inline std::unordered_map<int, std::string> valueNameMap(const ParamRow &row)
{
    std::vector<std::pair<const int, std::string>> names;
    for (std::size_t k = 0; k < valueNameCount(row); ++k)
        names.emplace_back(static_cast<int>(k), row.valueNames[k]);
    return {names.begin(), names.end()};
}

// How many values kestdsp_drevani_reverb_set_params takes after its handle.
constexpr std::size_t reverbArgCount()
{
    std::size_t n = 0;
    for (const auto &row : kParamTable)
        n += row.reverbArg != kOutputGain ? 1 : 0;
    return n;
}

// The row whose value is the engine's output gain.
consteval std::size_t outputGainIndex()
{
    for (std::size_t i = 0; i < kParamCount; ++i)
        if (kParamTable[i].reverbArg == kOutputGain)
            return i;
    throw "no output gain row";
}

namespace param_table_checks
{
// Rows go by ascending id, so node order stays id order, as the sliders and
// the settings text have always had it.
consteval bool idsAscendAndKeysUnique()
{
    for (std::size_t i = 0; i < kParamCount; ++i)
    {
        if (i > 0 && kParamTable[i - 1].id >= kParamTable[i].id)
            return false;
        for (std::size_t j = i + 1; j < kParamCount; ++j)
            if (std::string_view(kParamTable[i].key) == std::string_view(kParamTable[j].key))
                return false;
    }
    return true;
}

// Every reverb argument filled once, exactly one output gain.
consteval bool reverbArgsComplete()
{
    std::size_t gains = 0;
    std::array<int, kParamCount> uses{};
    for (const auto &row : kParamTable)
    {
        if (row.reverbArg == kOutputGain)
            ++gains;
        else if (row.reverbArg < 0 || static_cast<std::size_t>(row.reverbArg) >= reverbArgCount() ||
                 uses[static_cast<std::size_t>(row.reverbArg)]++ != 0)
            return false;
    }
    return gains == 1;
}

consteval bool rangesHoldDefaults()
{
    for (const auto &row : kParamTable)
        if (!(row.minValue <= row.defaultValue && row.defaultValue <= row.maxValue))
            return false;
    return true;
}

// The metadata's percent format and the DSP's choice object fix these
// themselves, and whole-number parameters start on a whole number; the row
// must say the same.
consteval bool formatsAgreeWithRows()
{
    for (const auto &row : kParamTable)
    {
        auto names = valueNameCount(row);
        if (row.format == TextFormat::percent &&
            (row.minValue != 0.0 || row.maxValue != 1.0 || std::string_view(row.unit) != "%"))
            return false;
        if ((row.format == TextFormat::valueNames) != (names > 0))
            return false;
        if (row.format == TextFormat::valueNames &&
            (row.minValue != 0.0 || row.maxValue != static_cast<double>(names - 1)))
            return false;
        if (holdsWholeNumbers(row.format) &&
            static_cast<double>(static_cast<int64_t>(row.defaultValue)) != row.defaultValue)
            return false;
    }
    return true;
}
} // namespace param_table_checks

static_assert(param_table_checks::idsAscendAndKeysUnique(),
              "ids must ascend row by row, keys differ");
static_assert(param_table_checks::reverbArgsComplete(),
              "each reverb argument needs exactly one row");
static_assert(param_table_checks::rangesHoldDefaults(), "a default lies outside its range");
static_assert(param_table_checks::formatsAgreeWithRows(),
              "a row's range, unit or names contradict its format");

} // namespace kestrivale::drevani
