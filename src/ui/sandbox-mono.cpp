#include "ui/sandbox-mono.h"

namespace kestrivale::drevani::ui
{

const std::vector<std::string> &sandboxMonoPreferences()
{
    static const std::vector<std::string> names{"Cascadia Mono", "Cascadia Code", "Consolas",
                                                "Courier New"};
    return names;
}

juce::String sandboxMonoTypefaceName()
{
    // Scanning the installed fonts is slow; the answer cannot change while the
    // process runs, so it is kept. Message thread only, like every font use.
    static const juce::String chosen = []
    {
        auto installed = juce::Font::findAllTypefaceNames();
        for (const auto &want : sandboxMonoPreferences())
            if (installed.contains(juce::String(want), true))
                return juce::String(want);
        return juce::Font::getDefaultMonospacedFontName();
    }();
    return chosen;
}

juce::Font sandboxMono(float height)
{
    return juce::Font(sandboxMonoTypefaceName(), height, juce::Font::plain);
}

} // namespace kestrivale::drevani::ui
