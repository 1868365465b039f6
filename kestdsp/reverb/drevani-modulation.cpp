#include "kestdsp/reverb/drevani-modulation.h"

#include <limits>

#include "kestdsp/math/fbm.h"
#include "kestdsp/math/floor.h"
#include "kestdsp/math/hash.h"

namespace kestdsp::reverb
{
namespace
{

// Constants of the seeding hash chain; any change re-voices every seed.
constexpr std::uint32_t kSeedMultiplier = 9973;
constexpr std::uint32_t kSeedOffset = 7;
constexpr std::uint32_t kLineStride = 137;
constexpr std::uint32_t kIndexModulus = 123094;
constexpr std::uint32_t kIndexStep = 109;
constexpr std::uint32_t kNoiseSeedMask = 0x5EED5EED;

constexpr int kSeedSteps = 5;

using detail::Quad;

// x - floor(x) for 0 <= x < 2^51, the same bits as math::frac: adding and
// taking away 2^52 rounds x to a whole number, one too high where it rounded
// up. Compared in halves, which every vector unit does natively.
[[gnu::always_inline]] inline detail::Lanes fracOfPositive(const detail::Lanes &x) noexcept
{
    const detail::Lanes rounded = (x + 0x1p52) - 0x1p52;
    const detail::Lanes one = {1.0, 1.0};
    const auto roundedUp = reinterpret_cast<detail::LaneMask>(rounded > x);
    const auto correction =
        reinterpret_cast<detail::Lanes>(roundedUp & reinterpret_cast<detail::LaneMask>(one));
    return x - (rounded - correction);
}

[[gnu::always_inline]] inline Quad fracOfPositive(const Quad &x) noexcept
{
    const detail::Lanes low = fracOfPositive(detail::lowPair(x));
    const detail::Lanes high = fracOfPositive(detail::highPair(x));
    return __builtin_shufflevector(low, high, 0, 1, 2, 3);
}

[[gnu::always_inline]] inline Quad parabQuad(const Quad &u) noexcept
{
    return (1.0 - detail::magnitude(u)) * (u * 4.0);
}

// One step of the chain for four lines: index below 123094 and previous
// within -1 to 1 keep both fractions' arguments positive and far below 2^51.
[[gnu::always_inline]] inline Quad randomSteps(const Quad &index, const Quad &previous) noexcept
{
    const Quad a = ((index + previous) + 10.0) * 134987.489798 + 1987.19687;
    const Quad q = parabQuad(2.0 * fracOfPositive(a) - 1.0);
    const Quad b = q * 1987.4987 + 98497.19879;
    return parabQuad(2.0 * fracOfPositive(b) - 1.0);
}

} // namespace

double parabolicShape(double phase) noexcept
{
    return parab(2.0 * math::frac(phase) - 1.0) * 0.5 + 0.5;
}

double lineShape(const DrevaniState &state, int line) noexcept
{
    const double phase = state.lines.phase[line];
    if (state.lineStyle == 1)
        return math::fbm1d(phase, static_cast<int>(state.delays[line].noiseSeed));
    return parabolicShape(phase);
}

void reseedDelays(DrevaniState &state, int seed)
{
    state.seed = seed;
    // The chains of all lines side by side, four at a time: the indices
    // first (the unused lanes draw from index 0), then the draws.
    alignas(64) double steps[kSeedSteps][kBankLanes] = {};
    for (int k = 0; k < kLineCount; ++k)
    {
        std::uint32_t index = (static_cast<std::uint32_t>(seed) * kSeedMultiplier + kSeedOffset +
                               kLineStride * static_cast<std::uint32_t>(k)) %
                              kIndexModulus;
        state.delays[k].noiseSeed = math::fmix32(index ^ kNoiseSeedMask);
        for (int j = 0; j < kSeedSteps; ++j)
        {
            // The index stays below the modulus: one subtraction wraps it.
            index = index + kIndexStep;
            index = index >= kIndexModulus ? index - kIndexModulus : index;
            steps[j][k] = static_cast<double>(index);
        }
    }
    alignas(64) double lengthDraw[kBankLanes];
    alignas(64) double periodDraw[kBankLanes];
    for (int q = 0; q < kQuadCount; ++q)
    {
        Quad p = {0.0, 0.0, 0.0, 0.0};
        for (int j = 0; j < kSeedSteps - 1; ++j)
            p = randomSteps(detail::loadQuad(steps[j] + 4 * q), p);
        detail::storeQuad(lengthDraw + 4 * q, p);
        detail::storeQuad(periodDraw + 4 * q,
                          randomSteps(detail::loadQuad(steps[kSeedSteps - 1] + 4 * q), p));
    }
    for (int k = 0; k < kLineCount; ++k)
    {
        DrevaniDelay &line = state.delays[k];
        line.lengthFactor = lengthDraw[k] * 0.5 + 0.5;
        line.periodFactor = periodDraw[k] * 0.5 + 0.5;

        // Writes restart at slot 1 and reads further back than slot 0 count
        // as silence until the walked part wraps (ringFresh), so of the old
        // contents only slot 0 can still be read: a reseed costs the same at
        // any rate and length, cold or hot.
        line.buffer[0] = 0.0f;

        state.lines.phase[k] = 0.0;
        const double stale = std::numeric_limits<double>::quiet_NaN();
        for (int o = 0; o < kNoiseOctaves; ++o)
            state.lines.noiseCell[o][k] = stale;
        state.lines.wholeCellEnd[k] = stale;
        state.lines.finestCellEnd[k] = stale;
    }
    for (int k = kLineCount; k < kBankLanes; ++k)
        state.lines.wholeCellEnd[k] = state.lines.finestCellEnd[k] = 1.0;
    state.writeIndex = 0;
    state.ringWrite = 0;
    state.ringFresh = true;
    state.lineDepth = 0.0;
    state.lineStyle = 0;
}

namespace detail
{

void refreshModulationCells(DrevaniState &state, int octave) noexcept
{
    DrevaniLineBank &bank = state.lines;
    const double scale = static_cast<double>(1 << octave);
    const double *cellEnd = octave == 0 ? bank.wholeCellEnd : bank.finestCellEnd;
    for (int line = 0; line < kLineCount; ++line)
    {
        const double phase = bank.phase[line];
        if (phase * scale < cellEnd[line])
            continue;
        if (octave == 0)
        {
            // The parabolic shape reads only the whole cycle: the noise
            // octaves are left stale for the noise shape to fill if it
            // comes, so a reseed does not hash lattices nobody reads.
            const double corner = math::latticeCell(phase).corner;
            bank.noiseCell[0][line] = corner;
            bank.wholeCellEnd[line] = corner + 1.0;
            bank.finestCellEnd[line] = std::numeric_limits<double>::quiet_NaN();
            continue;
        }
        const std::uint32_t seed = state.delays[line].noiseSeed;
        double frequency = 1.0;
        double weight = 1.0;
        for (int o = 0; o < kNoiseOctaves; ++o)
        {
            const math::LatticeCell lattice = math::latticeCell(phase * frequency);
            const std::uint32_t octaveSeed =
                seed + math::kOctaveSeedStep * static_cast<std::uint32_t>(o);
            const double left = math::latticeValue(lattice.index, octaveSeed);
            const double right = math::latticeValue(lattice.index + 1u, octaveSeed);
            bank.noiseCell[o][line] = lattice.corner;
            bank.noiseLeft[o][line] = left * weight;
            bank.noiseStep[o][line] = (right - left) * weight;
            frequency = frequency * 2.0;
            weight = weight * 0.5;
        }
        bank.wholeCellEnd[line] = bank.noiseCell[0][line] + 1.0;
        bank.finestCellEnd[line] = bank.noiseCell[kNoiseOctaves - 1][line] + 1.0;
    }
}

} // namespace detail

} // namespace kestdsp::reverb
