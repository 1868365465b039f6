#pragma once

#include <cstdint>

namespace kestdsp::math
{

// One-dimensional fractal value noise within 0 to 1: `octaves` layers of
// smoothstep-interpolated hashed lattice values, each `lacunarity` times
// finer and `gain` times weaker than the one before, normalised by the sum
// of the weights. Non-finite x gives the midpoint 0.5.
double fbm1d(double x, int seed, double lacunarity = 2.0, double gain = 0.5,
             unsigned int octaves = 4);

// The hashed lattice value at integer n for one octave seed, within -1 to 1.
double latticeValue(std::uint32_t n, std::uint32_t octaveSeed) noexcept;

// The lattice cell of X: its left corner as a 32-bit pattern (wrapping, so
// phases beyond 2^31 stay defined), that corner as a double and the
// position t = X - corner within the cell.
struct LatticeCell
{
    std::uint32_t index;
    double corner;
    double t;
};
LatticeCell latticeCell(double X) noexcept;

// The octave seed step: distinct octaves hash unrelated lattices.
inline constexpr std::uint32_t kOctaveSeedStep = 1013;

} // namespace kestdsp::math
