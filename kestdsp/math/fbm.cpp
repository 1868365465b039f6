/*
 * Sums octaves of hashed lattice noise, blended by smoothstep, then rescales the weighted mean
 * from -1..1 to 0..1.
 */
#include "kestdsp/math/fbm.h"

#include <cmath>

namespace kestdsp::math
{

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
        // Unsigned arithmetic wraps, so negative seeds stay defined.
        const auto octaveSeed = static_cast<std::uint32_t>(seed) + kOctaveSeedStep * o;
        const LatticeCell cell = latticeCell(x * frequency);
        const double left = latticeValue(cell.index, octaveSeed);
        const double right = latticeValue(cell.index + 1u, octaveSeed);
        // Smoothstep 3t^2 - 2t^3 is flat at the cell corners and gives 0.5 at t = 0.5.
        const double smooth = (3.0 - 2.0 * cell.t) * (cell.t * cell.t);
        sum = sum + ((right - left) * smooth + left) * weight;
        weightSum = weightSum + weight;
        weight = weight * gain;
        frequency = frequency * lacunarity;
    }
    // A gain of -1 over two octaves makes weightSum 0; that case and non-finite means both give
    // the midpoint.
    if (weightSum == 0.0 || !std::isfinite(sum / weightSum))
        return 0.5;
    return (sum / weightSum) * 0.5 + 0.5;
}

} // namespace kestdsp::math
