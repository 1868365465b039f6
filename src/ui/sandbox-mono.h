#pragma once

// The one font of the face: a monospaced face at the given height.

#include <string>
#include <vector>

#include <juce_graphics/juce_graphics.h>

namespace kestrivale::drevani::ui
{

// Wanted typefaces, best first. None of them may be installed (Cascadia is
// not packaged for every system), so sandboxMono falls back to the system's
// default monospaced face: text is always monospaced.
const std::vector<std::string> &sandboxMonoPreferences();

// The typeface name sandboxMono uses: the first installed preference, else
// the system's monospaced default. Looked up once per process.
juce::String sandboxMonoTypefaceName();

juce::Font sandboxMono(float height);

} // namespace kestrivale::drevani::ui
