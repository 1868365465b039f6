#include "engine/patch.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include <clap/ext/params.h>

namespace kestrivale::drevani
{

namespace
{
// Group "Main" first, the other groups by name, ids ascending within a group.
bool hostOrderBefore(Param const *a, Param const *b)
{
    auto const &ga = a->meta.groupName;
    auto const &gb = b->meta.groupName;
    if (ga == gb)
        return a->meta.id < b->meta.id;
    if (ga == "Main")
        return true;
    if (gb == "Main")
        return false;
    return std::string_view(ga) < std::string_view(gb);
}

Patch::ParamMetaData named(Patch::ParamMetaData md, char const *name, char const *group, uint32_t id)
{
    return md.withName(name).withGroupName(group).withID(id);
}
} // namespace

Patch::ParamMetaData Patch::floatMd()
{
    return ParamMetaData().asFloat().withFlags(CLAP_PARAM_IS_AUTOMATABLE);
}

Patch::ParamMetaData Patch::intMd()
{
    return ParamMetaData().asInt().withFlags(CLAP_PARAM_IS_AUTOMATABLE | CLAP_PARAM_IS_STEPPED);
}

Patch::ParamMetaData Patch::unit01(float defaultValue)
{
    return unitRange(defaultValue, 0.f, 1.f);
}

Patch::ParamMetaData Patch::unitRange(float defaultValue, float minValue, float maxValue)
{
    return floatMd()
        .withRange(minValue, maxValue)
        .withDefault(defaultValue)
        .withLinearScaleFormatting("")
        .withDecimalPlaces(3);
}

// Seed stops at 2^24 - 1: every value up to there is exact in a float.
Patch::DrevaniNode::DrevaniNode()
    : mix(named(floatMd().asPercent().withDefault(0.43f), "Mix", "Main", 500)),
      diffusionSize(named(unit01(0.35f), "Diffusion Size", "Diffusion", 501)),
      diffusionAmount(named(unitRange(0.7f, 0.f, 0.98f), "Diffusion Amount", "Diffusion", 502)),
      delaySize(named(unit01(0.02f), "Delay Time", "Echo", 503)),
      recycle(named(unitRange(0.7f, 0.f, 0.98f), "Recycle", "Echo", 504)),
      lfoAmplitude(named(unit01(0.07f), "Mod(~)Amp", "Mod", 505)),
      lfoBaseSpeed(named(unit01(0.83f), "Mod(~)Speed", "Mod", 506)),
      lfoVariation(named(unit01(0.001f), "Mod(~)Vary", "Mod", 507)),
      lfoStyle(named(intMd()
                         .withRange(0.f, 1.f)
                         .withDefault(0.f)
                         .withUnorderedMapFormatting({{0, "Parabol"}, {1, "FBM"}})
                         .asInt(),
                     "Mod(~)Style", "Mod", 508)),
      seed(named(intMd().withRange(0.f, 16777215.f).withDefault(0.f), "Seed", "Mod", 509)),
      amplitude(named(unit01(1.f), "Amplitude", "Main", 510))
{
}

std::array<Param *, Patch::numParams> Patch::DrevaniNode::params()
{
    return {&mix,          &diffusionSize, &diffusionAmount, &delaySize, &recycle, &lfoAmplitude,
            &lfoBaseSpeed, &lfoVariation,  &lfoStyle,        &seed,      &amplitude};
}

Patch::Patch()
{
    std::strcpy(name, "Init");
    for (auto *p : drevaniNode.params())
        pushSingleParam(p);
    std::sort(params.begin(), params.end(), hostOrderBefore);
}

float Patch::migrateParamValueFromVersion(Param *, float value, unsigned int) { return value; }

void Patch::migratePatchFromVersion(unsigned int) {}

} // namespace kestrivale::drevani
