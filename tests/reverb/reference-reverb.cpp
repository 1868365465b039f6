/*
 * A plain scalar model of the reverb, computed step by step for the tests to compare against.
 * reset clamps the rate, loads the default parameters, builds the 50 ms smoothing coefficient,
 * then reseeds and lays out the lines. setParams clamps the targets, and a changed seed reseeds
 * and re-lays them. Each frame sanitises the input and runs the idle test. Unless the instance is
 * idle, the frame smooths toward the targets, runs the two cross-fed delay lines (12 and 13) and
 * two chains of six modulated allpass stages (even lines left, odd right), limits the wet signal
 * to plus or minus 16 and mixes it with the dry input.
 */
#include "reverb/reference-reverb.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kestdsp/math/fbm.h"
#include "kestdsp/math/hash.h"

namespace kestdsp::reverb::testing
{
namespace
{

double frac(double a)
{
    // Fractional part in [0, 1), also for negatives: frac(-0.25) is 0.75.
    return a - std::floor(a);
}
double parab(double u)
{
    // For u in [-1, 1] this is a parabolic wave that is zero at -1, 0 and 1 and peaks at ±1 at u =
    // ±0.5. For example, parab(0.5) = 0.5·2 = 1.
    return (1.0 - std::fabs(u)) * (u * 4.0);
}
bool valid(double v)
{
    // Strict bound: 1e12 itself, infinities and NaN (the comparison fails) are all invalid.
    return std::fabs(v) < 1e12;
}
double limit16(double v)
{
    return std::min(std::max(v, -16.0), 16.0);
}

} // namespace

ReferenceReverb::ReferenceReverb(double rate)
{
    reset(rate);
}

void ReferenceReverb::reset(double rate)
{
    // NaN becomes 48000, anything below 1 (including -inf and 0) becomes 1, and anything above
    // 192000 becomes 192000.
    sampleRate = std::isnan(rate) ? 48000.0 : (rate < 1.0 ? 1.0 : std::min(rate, 192000.0));
    wetLeft = wetRight = outLeft = outRight = wetMono = 0;
    isIdle = true;
    silenceTime = 0;
    inverseSampleRate = 1.0 / sampleRate;
    mix = 0.43, diffusionSize = 0.35, diffusionAmount = 0.7, delaySize = 0.02, recycle = 0.7;
    lfoAmplitude = 0.07, lfoBaseSpeed = 0.83, lfoVariation = 0.001, lfoStyle = 0;
    // Smoothed values start at the targets, so nothing glides until a parameter changes.
    sDiffusionSize = 0.35, sDelaySize = 0.02, sLfoAmplitude = 0.07, sLfoBaseSpeed = 0.83;
    sLfoVariation = 0.001;
    // Computes exp(x) for x = −1/(0.05·rate) by halving x until |x| ≤ 0.5, summing the series to
    // the 12th power, then squaring n times. At 48 kHz x = −1/2400 needs no halving. At rate 1, x
    // = −20 is halved six times to −0.3125, and squaring six times restores exp(−20).
    double x = -1.0 / (sampleRate * 0.05);
    int n = 0;
    while (std::fabs(x) > 0.5)
        x *= 0.5, ++n;
    double t = x, s = 1.0 + x;
    for (int k = 2; k <= 12; ++k)
        t = t * (x / k), s = s + t;
    for (int i = 0; i < n; ++i)
        s = s * s;
    coefficient = 1.0 - s;
    // geometry reads the length and period factors that reseed sets, and restores the gains and
    // depths that reseed zeroes, so it must run second.
    reseed(0);
    geometry();
}

void ReferenceReverb::setParams(double m, double ds, double da, double dl, double rc, double la,
                                double lb, double lv, double sd, double st)
{
    // NaN keeps the old target. Values are clamped to [0, max], and changes under 1e-7 are
    // dropped.
    auto take = [](double &target, double v, double max)
    {
        if (std::isnan(v))
            return;
        v = v < 0 ? 0 : std::min(v, max);
        if (std::fabs(v - target) >= 1e-7)
            target = v;
    };
    take(mix, m, 1), take(diffusionSize, ds, 1), take(diffusionAmount, da, 0.98);
    take(delaySize, dl, 1), take(recycle, rc, 0.98), take(lfoAmplitude, la, 1);
    take(lfoBaseSpeed, lb, 1), take(lfoVariation, lv, 1);
    if (!std::isnan(st))
        lfoStyle = st >= 0.5 ? 1 : 0;
    if (std::isnan(sd))
        return;
    // Adds 0.5 and truncates, then clamps to the int32 range. For example, 4242 becomes 4242, and
    // 1e300 becomes INT32_MAX.
    const double shifted = sd + 0.5;
    const std::int32_t newSeed = shifted >= 2147483647.0 ? std::numeric_limits<std::int32_t>::max()
                                 : shifted <= -2147483648.0
                                     ? std::numeric_limits<std::int32_t>::min()
                                     : static_cast<std::int32_t>(shifted);
    // Only a different seed reseeds, since reseeding clears every ring and would cut off the tail.
    if (newSeed != seed)
    {
        reseed(newSeed);
        geometry();
    }
}

void ReferenceReverb::reseed(int newSeed)
{
    seed = newSeed;
    for (int k = 0; k < kLineCount; ++k)
    {
        Line &line = lines[k];
        std::uint32_t c[6];
        // Each line derives six counters from the seed and its index. Each p[j] then hashes the
        // counter together with the previous p.
        c[0] = (static_cast<std::uint32_t>(newSeed) * 9973u + 7u + 137u * k) % 123094u;
        for (int j = 1; j < 6; ++j)
            c[j] = (c[j - 1] + 109u) % 123094u;
        double p[6] = {0, 0, 0, 0, 0, 0};
        for (int j = 1; j <= 5; ++j)
        {
            const double a =
                (static_cast<double>(c[j]) + p[j - 1] + 10.0) * 134987.489798 + 1987.19687;
            const double q = parab(2.0 * frac(a) - 1.0);
            const double b = q * 1987.4987 + 98497.19879;
            p[j] = parab(2.0 * frac(b) - 1.0);
        }
        // parab yields values in [-1, 1], so both factors land in [0, 1].
        line.lengthFactor = p[4] * 0.5 + 0.5;
        line.periodFactor = p[5] * 0.5 + 0.5;
        line.noiseSeed = math::fmix32(c[0] ^ 0x5EED5EEDu);
        // Rings, positions and phases start from zero. Gain and depth are zeroed here and set
        // again by geometry.
        std::fill(line.buffer.begin(), line.buffer.end(), 0.0f);
        line.writeIndex = 0, line.phase = 0, line.gain = 0, line.depth = 0, line.style = 0;
    }
}

void ReferenceReverb::geometry()
{
    const double S = sampleRate;
    // The period in seconds is periodFactor·variationTerm + speedTerm, and increment is its
    // reciprocal per frame. At the defaults the period spans 0.41575 to 0.6655.
    const double speedTerm = ((1.0 - sLfoBaseSpeed) * 1.95 + 0.5) * 0.5;
    const double variationTerm = (1.0 - sLfoVariation) * 0.25;
    // Equals 0.4·rate per unit of diffusion size. At 48 kHz with size 0.35 this gives 6720.0192.
    const double allpassScale = (sDiffusionSize * 0.1 + 1e-7) * (4.0 * S);
    const double depth = sLfoAmplitude * 0.1;
    for (int k = 0; k < kLineCount; ++k)
    {
        Line &line = lines[k];
        line.increment = (1.0 / std::max(line.periodFactor * variationTerm + speedTerm, 1e-6)) / S;
        line.depth = depth;
        if (k < 12)
            line.length = line.lengthFactor * allpassScale + 1.0, line.gain = diffusionAmount;
        else
            line.length = ((4.0 * S - 2.0) * sDelaySize) * 0.1 + 1.0;
    }
    // Hold the idle decision while a sound may still be inside the lines.
    auto longest = [](const Line &l) { return l.length * (1.0 + l.depth) + 2.0; };
    double chainL = 0, chainR = 0;
    for (int s = 0; s < 6; ++s)
        chainL += longest(lines[2 * s]), chainR += longest(lines[2 * s + 1]);
    // The longer six-stage chain plus the longer cross-feed line, in seconds. The hold never drops
    // below one second.
    const double flight =
        (std::max(chainL, chainR) + std::max(longest(lines[12]), longest(lines[13]))) *
        inverseSampleRate;
    holdTime = std::max(1.0, flight);
}

void ReferenceReverb::smooth()
{
    double *smoothed[5] = {&sDiffusionSize, &sDelaySize, &sLfoAmplitude, &sLfoBaseSpeed,
                           &sLfoVariation};
    const double targets[5] = {diffusionSize, delaySize, lfoAmplitude, lfoBaseSpeed, lfoVariation};
    bool moving = false;
    for (int i = 0; i < 5; ++i)
        moving = moving || !(std::fabs(*smoothed[i] - targets[i]) < 1e-7);
    if (moving)
    {
        for (int i = 0; i < 5; ++i)
            *smoothed[i] = (targets[i] - *smoothed[i]) * coefficient + *smoothed[i];
        // Geometry is rebuilt only while a value is still gliding.
        geometry();
    }
    for (int k = 0; k < kLineCount; ++k)
    {
        // Gains and style follow their targets at once, without smoothing.
        if (k < 12)
            lines[k].gain = diffusionAmount;
        lines[k].style = lfoStyle;
    }
}

double ReferenceReverb::shape(const Line &line) const
{
    if (line.style == 1)
        return math::fbm1d(line.phase, static_cast<int>(line.noiseSeed));
    // Parabolic style mapped to [0, 1]. Style 1 uses the noise function of the phase instead.
    return parab(2.0 * frac(line.phase) - 1.0) * 0.5 + 0.5;
}

double ReferenceReverb::read(Line &line, double m, bool lengthFirst)
{
    const double w = line.writeIndex;
    // The read position is the write index minus the length and minus m·length·depth. lengthFirst
    // picks the summation order, which can change the rounded position.
    double p = lengthFirst ? (w - line.length) - (m * line.length) * line.depth
                           : w - ((m * line.length) * line.depth + line.length);
    // Advancing before the caller's store makes that store land one slot past the index the read
    // was taken from.
    line.writeIndex = (line.writeIndex + 1) % kRingSize;
    while (p < 0)
        p += kRingSize;
    while (p >= kRingSize)
        p -= kRingSize;
    const int i = static_cast<int>(p);
    // Linear interpolation between slot i and the next slot, wrapping at the end of the ring.
    const int j = (i + 1) % kRingSize;
    const double f = p - i;
    return static_cast<double>(line.buffer[j]) * f +
           (1.0 - f) * static_cast<double>(line.buffer[i]);
}

void ReferenceReverb::frame(double inputLeft, double inputRight, bool lengthFirst)
{
    const double L = valid(inputLeft) ? inputLeft : 0.0;
    // An invalid right sample takes the sanitised left one, so (0.3, NaN) runs as (0.3, 0.3).
    const double R = valid(inputRight) ? inputRight : L;
    // Uses magnitudes, so (0.5, -0.5) counts as 1.0 and not as 0.
    const double e = std::fabs(L) + std::fabs(R) + std::fabs(wetLeft) + std::fabs(wetRight) +
                     std::fabs(outLeft) + std::fabs(outRight) + std::fabs(wetMono);
    silenceTime += inverseSampleRate;
    if (e >= 1e-7)
        isIdle = false, silenceTime = 0;
    else if (silenceTime > holdTime)
    {
        isIdle = true;
        return;
    }
    else if (isIdle)
        return;

    // Smoothing runs first, so this frame reads with the updated geometry.
    smooth();
    for (Line *line : {&lines[12], &lines[13]})
        line->phase += line->increment;
    double d12 = read(lines[12], shape(lines[12]), lengthFirst);
    double d13 = read(lines[13], shape(lines[13]), lengthFirst);
    d12 = valid(d12) ? d12 : 0, d13 = valid(d13) ? d13 : 0;
    lines[12].buffer[lines[12].writeIndex] = static_cast<float>(valid(wetRight) ? wetRight : 0);
    lines[13].buffer[lines[13].writeIndex] = static_cast<float>(valid(wetLeft) ? wetLeft : 0);

    double x[2] = {recycle * d12 + L, recycle * d13 + R};
    for (int s = 0; s < 6; ++s)
    {
        lines[2 * s].phase += lines[2 * s].increment;
        lines[2 * s + 1].phase += lines[2 * s + 1].increment;
        const double m[2] = {shape(lines[2 * s]), shape(lines[2 * s + 1])};
        for (int c = 0; c < 2; ++c)
        {
            Line &line = lines[2 * s + c];
            const double d = read(line, m[c], lengthFirst);
            const double xs = valid(x[c]) ? x[c] : 0.0;
            // The stage stores −x − g·d and outputs g·x − (1 − g²)·d. With g = 0 it stores −x and
            // outputs −d, a pure delay.
            line.buffer[line.writeIndex] = static_cast<float>(limit16((0.0 - xs) - line.gain * d));
            const double y = xs * line.gain - (1.0 - line.gain * line.gain) * d;
            x[c] = valid(y) ? y : 0.0;
        }
    }
    wetLeft = limit16(x[0]);
    wetRight = limit16(x[1]);
    // The dry term uses the sanitised input, so the output is finite even when the raw input is
    // not.
    outLeft = mix * wetLeft + (1.0 - mix) * L;
    outRight = mix * wetRight + (1.0 - mix) * R;
    wetMono = (wetLeft + wetRight) * 0.5;
}

} // namespace kestdsp::reverb::testing
