// Which editor the plug-in offers. This build has none yet; an editor build
// replaces this unit with one that returns its own shim.
#include "gui-shim.h"
#include "no-gui-shim.h"

namespace kestrivale::drevani::clapimpl
{

std::unique_ptr<GuiShim> makeGuiShim(DrevaniPlugin &)
{
    return std::make_unique<NoGuiShim>();
}

} // namespace kestrivale::drevani::clapimpl
