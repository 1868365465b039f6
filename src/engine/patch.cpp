/*
 * Builds the parameter set from kParamTable: metaFor turns each row into metadata, the node
 * constructs one Param per row in table order, and the Patch constructor lists those Params for
 * the host and sorts that list into host order. The metadata helpers chain builder calls on
 * ParamMetaData, so each returns a new value and shares nothing.
 */
#include "engine/patch.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include <clap/ext/params.h>

namespace kestrivale::drevani
{

namespace
{
// Group "Main" first, the other groups by name, ids ascending within a group.
bool hostOrderBefore(const Param *a, const Param *b)
{
    // For groups "Main", "Delay" and "LFO" the order is Main, Delay, LFO; comparing as string_view
    // is byte order, so case counts.
    const auto &ga = a->meta.groupName;
    const auto &gb = b->meta.groupName;
    if (ga == gb)
        return a->meta.id < b->meta.id;
    if (ga == "Main")
        return true;
    if (gb == "Main")
        return false;
    return std::string_view(ga) < std::string_view(gb);
}

Patch::ParamMetaData named(Patch::ParamMetaData md, const char *name, const char *group,
                           uint32_t id)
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
    // Stepped on top of automatable, so integer and named parameters move in whole steps.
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

Patch::ParamMetaData Patch::metaFor(const ParamRow &row)
{
    auto lo = static_cast<float>(row.minValue);
    auto hi = static_cast<float>(row.maxValue);
    auto d = static_cast<float>(row.defaultValue);
    ParamMetaData md;
    switch (row.format)
    {
    // Only the row's default is used here; the row's range is not applied in this case.
    case TextFormat::percent:
        md = floatMd().asPercent().withDefault(d);
        break;
    case TextFormat::decimal:
        // Replaces the empty unit that unitRange set with the row's own unit.
        md = unitRange(d, lo, hi).withLinearScaleFormatting(row.unit);
        break;
    case TextFormat::valueNames:
        md = intMd()
                 .withRange(lo, hi)
                 .withDefault(d)
                 .withUnorderedMapFormatting(valueNameMap(row))
                 .asInt();
        break;
    case TextFormat::integer:
        md = intMd().withRange(lo, hi).withDefault(d);
        break;
    }
    return named(md, row.name, row.group, row.id);
}

namespace
{
template <size_t... I>
std::array<Param, Patch::numParams> paramsFromTable(std::index_sequence<I...>)
{
    // A pack expansion rather than a loop: Param can be neither default-constructed nor copied, so
    // each element is built in place from its row.
    return {Param(Patch::metaFor(kParamTable[I]))...};
}
} // namespace

Patch::DrevaniNode::DrevaniNode() : all(paramsFromTable(std::make_index_sequence<numParams>{})) {}

std::array<Param *, Patch::numParams> Patch::DrevaniNode::params()
{
    std::array<Param *, numParams> list;
    for (size_t i = 0; i < numParams; ++i)
        list[i] = &all[i];
    return list;
}

Patch::Patch()
{
    std::strcpy(name, "Init");
    for (auto *p : drevaniNode.params())
        pushSingleParam(p);
    // Only the pointer list is reordered; drevaniNode.all keeps table order.
    std::sort(params.begin(), params.end(), hostOrderBefore);
}

float Patch::migrateParamValueFromVersion(Param *, float value, unsigned int)
{
    return value;
}

void Patch::migratePatchFromVersion(unsigned int) {}

} // namespace kestrivale::drevani
