#include "engine/drevani-kest-params.h"

#include <utility>

namespace kestrivale::drevani
{

namespace
{
using kestdsp::plugin::Parameter;
using kestdsp::plugin::parameterprototype::Choice;
using kestdsp::plugin::parameterprototype::Decimal;
using kestdsp::plugin::parameterprototype::Integer;

// The objects take the row's decimals themselves (0.43, not the float 0.43f
// the patch holds), so getDspDouble gives exactly 0.43. Curve shape 0 makes
// both domain conversions of every Decimal the identity.
Parameter entryFor(const ParamRow &row)
{
    switch (row.format)
    {
    case TextFormat::valueNames:
        return Parameter(Choice(static_cast<int>(row.defaultValue), valueNameMap(row)));
    case TextFormat::integer:
        return Parameter(Integer(row.defaultValue, row.minValue, row.maxValue));
    case TextFormat::percent:
    case TextFormat::decimal:
        break;
    }
    return Parameter(Decimal(row.defaultValue, row.minValue, row.maxValue));
}

// Entries are built in row order; should one fail, those already built are
// destroyed in reverse and the failure passes to the engine.
template <size_t... I>
std::array<Parameter, DrevaniKestParams::numEntries> entriesFromTable(std::index_sequence<I...>)
{
    return {entryFor(kParamTable[I])...};
}
} // namespace

DrevaniKestParams::DrevaniKestParams()
    : entries(entriesFromTable(std::make_index_sequence<numEntries>{}))
{
    for (size_t i = 0; i < numEntries; ++i)
        entries[i].updateValueFromMapped(kParamTable[i].defaultValue);
}

} // namespace kestrivale::drevani
