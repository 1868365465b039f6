#pragma once

#include <cmath>
#include <cstdint>

#include "kestdsp/math/floor.h"
#include "kestdsp/math/hash.h"

namespace kestdsp::math
{

// One-dimensional fractal value noise within 0 to 1: `octaves` layers of
// smoothstep-interpolated hashed lattice values, each `lacunarity` times
// finer and `gain` times weaker than the one before, normalised by the sum
// of the weights. Non-finite x gives the midpoint 0.5.
double fbm1d(double x, int seed, double lacunarity = 2.0, double gain = 0.5,
             unsigned int octaves = 4);

// The hashed lattice value at integer n for one octave seed, within -1 to 1.
// Inline with the cell below: the reverb's modulation caches call both for
// every line and octave when a reseed leaves them all stale.
inline double latticeValue(std::uint32_t n, std::uint32_t octaveSeed) noexcept
{
    return 2.0 * (static_cast<double>(fmix32(n ^ octaveSeed)) / 4294967295.0) - 1.0;
}

// The lattice cell of X: its left corner as a 32-bit pattern (wrapping, so
// phases beyond 2^31 stay defined), that corner as a double and the
// position t = X - corner within the cell.
struct LatticeCell
{
    std::uint32_t index;
    double corner;
    double t;
};
inline LatticeCell latticeCell(double X) noexcept
{
    const double cell = fastFloor(X);
    if (!std::isfinite(cell))
        return {0u, 0.0, 0.0};
    // Below 2^62 the integer conversion is exact; beyond, X is an integer
    // and only its residue modulo 2^32 names the lattice point.
    if (std::fabs(cell) < 4611686018427387904.0)
        return {static_cast<std::uint32_t>(static_cast<std::int64_t>(cell)), cell, X - cell};
    const double wrapped = std::fmod(cell, 4294967296.0);
    return {static_cast<std::uint32_t>(static_cast<std::int64_t>(wrapped)), cell, 0.0};
}

// The octave seed step: distinct octaves hash unrelated lattices.
inline constexpr std::uint32_t kOctaveSeedStep = 1013;

} // namespace kestdsp::math
