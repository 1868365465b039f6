/*
 * Stores a 32-bit parameter id on a component, in its named property set under one fixed key, and
 * reads it back; a null component stores nothing and reads as no id.
 */
#include "sst/jucegui/component-adapters/ComponentTags.h"

namespace sst::jucegui::component_adapters
{

namespace
{
const juce::Identifier &clapParamKey()
{
    // Built once, on first use, and shared by both calls.
    static const juce::Identifier key("sstjg-clap-param-id");
    return key;
}
} // namespace

void setClapParamId(juce::Component *c, uint32_t id)
{
    if (c)
        c->getProperties().set(clapParamKey(), static_cast<juce::int64>(id));
}

std::optional<uint32_t> getClapParamId(juce::Component *c)
{
    if (!c)
        return std::nullopt;
    const auto *v = c->getProperties().getVarPointer(clapParamKey());
    // A missing property, or one held as another type, reads as no id.
    if (v == nullptr || !v->isInt64())
        return std::nullopt;
    return static_cast<uint32_t>(static_cast<juce::int64>(*v));
}

} // namespace sst::jucegui::component_adapters
