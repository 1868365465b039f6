#include "ui/settings-menu-opener.h"

#include "ui/plugin-editor.h"
#include "ui/settings-menu.h"

namespace kestrivale::drevani::ui
{

namespace
{
// The editor's own entry point once it has one; until then the settings
// menu's free function, which it wraps.
template <typename Editor> void showMenu(Editor &editor)
{
    if constexpr (requires { editor.showUiSizeMenu(); })
        editor.showUiSizeMenu();
    else
        showSettingsMenu(editor);
}
} // namespace

bool openSettingsMenuOnRelease(const juce::MouseEvent &e, PluginEditor *editor)
{
    if (editor == nullptr || !opensSettingsMenu(e.mods))
        return false;
    showMenu(*editor);
    return true;
}

} // namespace kestrivale::drevani::ui
