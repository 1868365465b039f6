/*
 * Builds the controller display names: every number starts as "CC n", then each controller in a
 * fixed table gets its quoted name appended. The table is constant data, so the build works from
 * any unit's static initialisation regardless of order.
 */
#include "kestdsp/midi/cc-names.h"

#include <string_view>
#include <utility>

namespace kestdsp::midi::detail
{
namespace
{
// The names as MIDI players know them, written as the library always has
// ("Modwheel", "MSB" alone on 6, repeats kept).
constexpr std::pair<int, std::string_view> namedControllers[] = {
    {0, "Bank Select"},
    {1, "Modwheel"},
    {2, "Breath"},
    {4, "Foot"},
    {5, "Portamento"},
    {6, "MSB"},
    {7, "Volume"},
    {8, "Stereo Pan"},
    {10, "Mono Pan"},
    {11, "Expression"},
    {12, "Effect"},
    {13, "Effect"},
    {64, "Sustain"},
    {65, "Portamento"},
    {66, "Sostenuto"},
    {67, "Soft Pedal"},
    {68, "Legato"},
    {69, "Hold"},
    {70, "Generic"},
    {71, "Timbre/Resonance"},
    {72, "Release"},
    {73, "Attack"},
    {74, "Cutoff"},
    {75, "Generic"},
    {76, "Generic"},
    {77, "Generic"},
    {78, "Generic"},
    {79, "Generic"},
    {80, "Generic Switch"},
    {81, "Generic Switch"},
    {82, "Generic Switch"},
    {83, "Generic Switch"},
    {84, "Portamento Amount"},
    {88, "Velocity 2"},
    {91, "Reverb"},
    {92, "Chorus"},
    {93, "Detune"},
    {94, "Phaser"},
    {95, "+1 Data Increment"},
    {96, "-1 Data Decrement"},
    {97, "LSB NRPN 6 38 96 97"},
    {98, "MSB NRPN 6 38 96 97"},
    {99, "LSB RPN 6 38 96 97"},
    {100, "MSB RPN 6 38 96 97"},
    {120, "All Sound Off"},
    {121, "Reset All Controllers"},
    {122, "Local On/Off Switch"},
    {123, "All Notes Off"},
    {124, "Omni Mode Off"},
    {125, "Omni Mode On"},
    {126, "Mono Mode"},
    {127, "Poly Mode"},
};
} // namespace

std::array<std::string, ccCount> makeCcNames()
{
    std::array<std::string, ccCount> names;
    // Unlisted numbers keep just the base, e.g. 3 stays "CC 3".
    for (int n = 0; n < ccCount; ++n)
        names[n] = "CC " + std::to_string(n);
    // Indexing is unchecked, so table numbers must stay within 0 to 127; a repeated number gets
    // both names appended.
    for (const auto &[number, name] : namedControllers)
    {
        // For example, 7 becomes "CC 7 'Volume'".
        names[number] += " '";
        names[number] += name;
        names[number] += "'";
    }
    return names;
}
} // namespace kestdsp::midi::detail
