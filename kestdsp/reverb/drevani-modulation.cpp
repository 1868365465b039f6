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

double randomStep(std::uint32_t index, double previous) noexcept
{
    const double a = ((static_cast<double>(index) + previous) + 10.0) * 134987.489798 + 1987.19687;
    const double q = parab(2.0 * math::frac(a) - 1.0);
    const double b = q * 1987.4987 + 98497.19879;
    return parab(2.0 * math::frac(b) - 1.0);
}

} // namespace

double parabolicShape(double phase) noexcept
{
    return parab(2.0 * math::frac(phase) - 1.0) * 0.5 + 0.5;
}

double lineShape(const DrevaniState& state, int line) noexcept
{
    const double phase = state.lines.phase[line];
    if (state.lineStyle == 1)
        return math::fbm1d(phase, static_cast<int>(state.delays[line].noiseSeed));
    return parabolicShape(phase);
}

void reseedDelays(DrevaniState& state, int seed)
{
    state.seed = seed;
    for (int k = 0; k < kLineCount; ++k)
    {
        DrevaniDelay& line = state.delays[k];
        std::uint32_t index = (static_cast<std::uint32_t>(seed) * kSeedMultiplier + kSeedOffset +
                               kLineStride * static_cast<std::uint32_t>(k)) %
                              kIndexModulus;
        const std::uint32_t first = index;
        double p[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
        for (int j = 1; j <= 5; ++j)
        {
            index = (index + kIndexStep) % kIndexModulus;
            p[j] = randomStep(index, p[j - 1]);
        }
        line.lengthFactor = p[4] * 0.5 + 0.5;
        line.periodFactor = p[5] * 0.5 + 0.5;
        line.noiseSeed = math::fmix32(first ^ kNoiseSeedMask);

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

void refreshModulationCells(DrevaniState& state, int octave) noexcept
{
    DrevaniLineBank& bank = state.lines;
    const double scale = static_cast<double>(1 << octave);
    const double* cellEnd = octave == 0 ? bank.wholeCellEnd : bank.finestCellEnd;
    for (int line = 0; line < kLineCount; ++line)
    {
        const double phase = bank.phase[line];
        if (phase * scale < cellEnd[line])
            continue;
        const std::uint32_t seed = state.delays[line].noiseSeed;
        double frequency = 1.0;
        for (int o = 0; o < kNoiseOctaves; ++o)
        {
            const math::LatticeCell lattice = math::latticeCell(phase * frequency);
            const std::uint32_t octaveSeed =
                seed + math::kOctaveSeedStep * static_cast<std::uint32_t>(o);
            const double left = math::latticeValue(lattice.index, octaveSeed);
            const double right = math::latticeValue(lattice.index + 1u, octaveSeed);
            bank.noiseCell[o][line] = lattice.corner;
            bank.noiseLeft[o][line] = left;
            bank.noiseStep[o][line] = right - left;
            frequency = frequency * 2.0;
        }
        bank.wholeCellEnd[line] = bank.noiseCell[0][line] + 1.0;
        bank.finestCellEnd[line] = bank.noiseCell[kNoiseOctaves - 1][line] + 1.0;
    }
}

} // namespace detail

} // namespace kestdsp::reverb
