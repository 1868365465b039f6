#include "kestdsp/math/fbm.h"

#include <cmath>

#include "kestdsp/math/floor.h"
#include "kestdsp/math/hash.h"

namespace kestdsp::math
{

double latticeValue(std::uint32_t n, std::uint32_t octaveSeed) noexcept
{
    return 2.0 * (static_cast<double>(fmix32(n ^ octaveSeed)) / 4294967295.0) - 1.0;
}

LatticeCell latticeCell(double X) noexcept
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

double fbm1d(double x, int seed, double lacunarity, double gain, unsigned int octaves)
{
    if (!std::isfinite(x) || octaves == 0)
        return 0.5;
    double sum = 0.0;
    double weightSum = 0.0;
    double weight = 1.0;
    double frequency = 1.0;
    for (unsigned int o = 0; o < octaves; ++o)
    {
        const auto octaveSeed = static_cast<std::uint32_t>(seed) + kOctaveSeedStep * o;
        const LatticeCell cell = latticeCell(x * frequency);
        const double left = latticeValue(cell.index, octaveSeed);
        const double right = latticeValue(cell.index + 1u, octaveSeed);
        const double smooth = (3.0 - 2.0 * cell.t) * (cell.t * cell.t);
        sum = sum + ((right - left) * smooth + left) * weight;
        weightSum = weightSum + weight;
        weight = weight * gain;
        frequency = frequency * lacunarity;
    }
    if (weightSum == 0.0 || !std::isfinite(sum / weightSum))
        return 0.5;
    return (sum / weightSum) * 0.5 + 0.5;
}

} // namespace kestdsp::math
