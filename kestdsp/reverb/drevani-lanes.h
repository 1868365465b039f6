#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Quad helpers are always inlined within one build, so GCC's note that AVX
// changes how 32-byte vectors are passed does not concern them. The note for
// the helpers defined here is silenced here; the reverb units also get it for
// their own Quad helpers, some at the unit's end where no pragma reaches, so
// their build turns it off for them (kestdsp/CMakeLists.txt).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace kestdsp::reverb::detail
{

// Vectors of doubles: Lanes holds the two lines of a pair, Quad two pairs.
// Lane arithmetic is the same IEEE arithmetic as on scalars (the build keeps
// contraction off), so every lane gives bit for bit what the one-line
// formula gives. GCC and Clang vector extensions (SSE2 or AVX2 on x86-64,
// NEON on arm64), plus SSE2 intrinsics for the float conversions and the
// clamp, each with a plain fallback where SSE2 is missing.
using Lanes = double __attribute__((vector_size(16)));
using LaneMask = std::int64_t __attribute__((vector_size(16)));
using Quad = double __attribute__((vector_size(32)));
using QuadMask = std::int64_t __attribute__((vector_size(32)));
using QuadIndex = std::int32_t __attribute__((vector_size(16)));
using FloatPair = float __attribute__((vector_size(8)));
using FloatQuad = float __attribute__((vector_size(16)));

// Quads start at every fourth line of 64-byte aligned arrays; saying so
// lets the loads fold into the arithmetic.
[[gnu::always_inline]] inline Quad loadQuad(const double *p) noexcept
{
    Quad v;
    __builtin_memcpy(&v, __builtin_assume_aligned(p, 32), sizeof v);
    return v;
}

[[gnu::always_inline]] inline void storeQuad(double *p, const Quad &v) noexcept
{
    __builtin_memcpy(__builtin_assume_aligned(p, 32), &v, sizeof v);
}

// Two neighbouring ring slots as doubles. SSE2 widens both in one step;
// elsewhere the generic conversion does the same.
inline Lanes loadSlots(const float *p) noexcept
{
#if defined(__SSE2__)
    double bits;
    std::memcpy(&bits, p, sizeof bits);
    return reinterpret_cast<Lanes>(_mm_cvtps_pd(_mm_castpd_ps(_mm_set_sd(bits))));
#else
    FloatPair v;
    std::memcpy(&v, p, sizeof v);
    return __builtin_convertvector(v, Lanes);
#endif
}

// Two doubles rounded to floats, as the rings store them.
inline FloatPair narrow(Lanes v) noexcept
{
#if defined(__SSE2__)
    const __m128 f = _mm_cvtpd_ps(reinterpret_cast<__m128d>(v));
    FloatPair out;
    std::memcpy(&out, &f, sizeof out);
    return out;
#else
    return __builtin_convertvector(v, FloatPair);
#endif
}

[[gnu::always_inline]] inline Lanes lowPair(const Quad &v) noexcept
{
    return __builtin_shufflevector(v, v, 0, 1);
}

[[gnu::always_inline]] inline Lanes highPair(const Quad &v) noexcept
{
    return __builtin_shufflevector(v, v, 2, 3);
}

// Comparison lanes are all ones or all zeros: the sign bits tell.
inline bool allSet(LaneMask m) noexcept
{
    return (m[0] & m[1]) < 0;
}

[[gnu::always_inline]] inline bool allSet(const QuadMask &m) noexcept
{
    // Halves folded first: one vector step instead of two lane extractions.
    const LaneMask half = __builtin_shufflevector(m, m, 0, 1) & __builtin_shufflevector(m, m, 2, 3);
    return (half[0] & half[1]) < 0;
}

// Some lane is set.
[[gnu::always_inline]] inline bool anySet(const QuadMask &m) noexcept
{
    const LaneMask half = __builtin_shufflevector(m, m, 0, 1) | __builtin_shufflevector(m, m, 2, 3);
    return (half[0] | half[1]) < 0;
}

[[gnu::always_inline]] inline Quad magnitude(const Quad &v) noexcept
{
    return reinterpret_cast<Quad>(reinterpret_cast<QuadMask>(v) & INT64_MAX);
}

// v where its magnitude is below `limit` (NaN fails), else 0.
inline Lanes keepBelow(Lanes v, double limit) noexcept
{
    const Lanes size = reinterpret_cast<Lanes>(reinterpret_cast<LaneMask>(v) & INT64_MAX);
    return size < limit ? v : 0.0;
}

// min(max(v, -limit), limit), lane by lane, as (v < -limit ? -limit : v)
// then (low > limit ? limit : low). MAXPD(a, b) and MINPD(a, b) return b
// unless a is strictly beyond it, NaN included: the same selections.
inline Lanes limitLanes(Lanes v, double limit) noexcept
{
#if defined(__SSE2__)
    const __m128d low = _mm_max_pd(_mm_set1_pd(-limit), reinterpret_cast<__m128d>(v));
    return reinterpret_cast<Lanes>(_mm_min_pd(_mm_set1_pd(limit), low));
#else
    const Lanes low = v < -limit ? -limit : v;
    return low > limit ? limit : low;
#endif
}

} // namespace kestdsp::reverb::detail

#pragma GCC diagnostic pop
