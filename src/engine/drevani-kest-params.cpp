#include "engine/drevani-kest-params.h"

#include <array>

namespace kestrivale::drevani
{

namespace
{
using kestdsp::plugin::Parameter;
using kestdsp::plugin::parameterprototype::Choice;
using kestdsp::plugin::parameterprototype::Decimal;
using kestdsp::plugin::parameterprototype::Integer;

// Node order, so entry i needs no table of its own.
constexpr std::array<Parameter DrevaniKestParams::*, DrevaniKestParams::numEntries> kEntries{
    &DrevaniKestParams::mix,          &DrevaniKestParams::diffusionSize, &DrevaniKestParams::diffusionAmount,
    &DrevaniKestParams::delaySize,    &DrevaniKestParams::recycle,       &DrevaniKestParams::lfoAmplitude,
    &DrevaniKestParams::lfoBaseSpeed, &DrevaniKestParams::lfoVariation,  &DrevaniKestParams::lfoStyle,
    &DrevaniKestParams::seed,         &DrevaniKestParams::amplitude};

// The objects start at the decimal defaults themselves (0.43, not the
// float 0.43f the patch holds), so getDspDouble gives exactly 0.43.
constexpr std::array<double, DrevaniKestParams::numEntries> kDefaults{0.43, 0.35, 0.7,   0.02, 0.7, 0.07,
                                                                      0.83, 0.001, 0.0, 0.0,  1.0};
} // namespace

// Members are built in declaration order; should one fail, those already
// built are destroyed in reverse and the failure passes to the engine.
// Curve shape 0 makes both domain conversions of every Decimal the identity.
DrevaniKestParams::DrevaniKestParams()
    : mix(Decimal(kDefaults[0], 0.0, 1.0)), diffusionSize(Decimal(kDefaults[1], 0.0, 1.0)),
      diffusionAmount(Decimal(kDefaults[2], 0.0, 0.98)), delaySize(Decimal(kDefaults[3], 0.0, 1.0)),
      recycle(Decimal(kDefaults[4], 0.0, 0.98)), lfoAmplitude(Decimal(kDefaults[5], 0.0, 1.0)),
      lfoBaseSpeed(Decimal(kDefaults[6], 0.0, 1.0)), lfoVariation(Decimal(kDefaults[7], 0.0, 1.0)),
      // Key 0 is the parabolic modulation shape, key 1 the noise shape.
      lfoStyle(Choice(0, {{0, "Parabol"}, {1, "FBM"}})),
      // 2^24 - 1, the same range as the patch's Seed.
      seed(Integer(kDefaults[9], 0.0, 16777215.0)), amplitude(Decimal(kDefaults[10], 0.0, 1.0))
{
    for (size_t i = 0; i < numEntries; ++i)
        (*this)[i].updateValueFromMapped(kDefaults[i]);
}

kestdsp::plugin::Parameter &DrevaniKestParams::operator[](size_t i) { return this->*kEntries[i]; }

kestdsp::plugin::Parameter const &DrevaniKestParams::operator[](size_t i) const { return this->*kEntries[i]; }

} // namespace kestrivale::drevani
