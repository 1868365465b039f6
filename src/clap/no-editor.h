#pragma once

// The GUI layer of a build without an editor: the base's defaults offer no
// "clap.gui" and no event-loop hooks, and there is no editor to let go of.

#include "plugin-base.h"

namespace kestrivale::drevani
{
struct Engine;
}

namespace kestrivale::drevani::clapimpl
{

class NoEditor : public PluginBase
{
  public:
    using PluginBase::PluginBase;

  protected:
    void attachEngine(Engine &) noexcept {}
    void closeEditor() noexcept {}
};

} // namespace kestrivale::drevani::clapimpl
