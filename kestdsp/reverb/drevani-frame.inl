// The per-frame kernel of the reverb: modulation, the fourteen interpolated
// reads, the six allpass stages and the mix. drevani-process.cpp includes
// this file twice, once as is and once for processors with AVX2
// (KESTDSP_WIDE_KERNEL set, every function here compiled for AVX2), so that
// both builds of the kernel come from one text and do the same operations.
// No include guard on purpose.

// Read positions of the lines of quad q from their modulation values m:
// slots in the walked part of the rings and interpolation fractions.
// Geometry keeps every offset within 1 to 1.1 x the longest length and the
// shapes stay within 0 to 1, so a position lies less than the walked part
// behind the write position and never touches the slot about to be written.
// The position is formed and wrapped in the 192000-slot ring, which fixes
// its rounding; the slot follows from its distance to the write position.
// `nearNewest`, when given, marks the lines whose taps may reach the slot
// written last.
template <ReadOrder order, bool fresh>
[[gnu::always_inline]] inline Quad readPositions(const DrevaniState &state, int q, const Quad &m,
                                                 std::int32_t *index,
                                                 QuadMask *nearNewest = nullptr) noexcept
{
    const Quad length = detail::loadQuad(state.lines.length + 4 * q);
    const double depth = state.lineDepth;
    const double w = static_cast<double>(state.writeIndex);
    Quad p;
    if constexpr (order == ReadOrder::offsetFirst)
        p = w - ((m * length) * depth + length);
    else
        p = (w - length) - (m * length) * depth;
    if (nearNewest)
        *nearNewest = p >= w - 1.0;
    // Before the first wrap since a reseed a read behind slot 0 would find
    // the silence of a cleared ring; reading slot 0 (a zero) with fraction
    // 0 gives that same +0, as the second tap is finite.
    if constexpr (fresh)
        p = p < 0.0 ? 0.0 : p;
    else // never -0.0 here (w >= 0 and the offset >= 1), so adding 0 keeps p
        p = p + (p < 0.0 ? static_cast<double>(kRingSize) : 0.0);
    const QuadIndex i = __builtin_convertvector(p, QuadIndex);
    // A position past the write index wrapped: it lies one ring length
    // further back. Unsigned lanes, so that nothing here can overflow.
    constexpr auto kLap = static_cast<std::uint32_t>(kRingSize);
    const QuadSlot wrapped = reinterpret_cast<QuadSlot>(i > state.writeIndex);
    const auto shift = static_cast<std::uint32_t>(state.ringWrite - state.writeIndex);
    const QuadSlot slot = (reinterpret_cast<QuadSlot>(i) + shift - (wrapped & kLap)) &
                          static_cast<std::uint32_t>(state.ringMask);
    __builtin_memcpy(index, &slot, sizeof slot);
#if KESTDSP_WIDE_KERNEL
    // GCC splits the generic widening conversion in two; AVX does it at once.
    return p - reinterpret_cast<Quad>(_mm256_cvtepi32_pd(reinterpret_cast<__m128i>(i)));
#else
    return p - __builtin_convertvector(i, Quad);
#endif
}

// Both taps of lines `first + a` and `first + b`: {here a, next a, here b,
// next b}. The mirror slot past the walked part stands in for slot 0.
[[gnu::always_inline]] inline Quad tapPairs(const DrevaniState &state, int first,
                                            const std::int32_t *index, int a, int b) noexcept
{
    auto slots = [&](int k)
    { return state.delays[first + k].buffer + static_cast<std::uint32_t>(index[k]); };
#if KESTDSP_WIDE_KERNEL
    double low = 0.0;
    double high = 0.0;
    std::memcpy(&low, slots(a), sizeof low);
    if (b >= 0)
        std::memcpy(&high, slots(b), sizeof high);
    return reinterpret_cast<Quad>(_mm256_cvtps_pd(_mm_castpd_ps(_mm_set_pd(high, low))));
#else
    const Lanes zero{0.0, 0.0};
    return __builtin_shufflevector(detail::loadSlots(slots(a)),
                                   b >= 0 ? detail::loadSlots(slots(b)) : zero, 0, 1, 2, 3);
#endif
}

// The interpolated reads of `lines` lines from `first` on (four, or two and
// zeros).
template <int lines>
[[gnu::always_inline]] inline Quad readQuad(const DrevaniState &state, int first,
                                            const std::int32_t *index, const Quad &f) noexcept
{
    const Quad even = tapPairs(state, first, index, 0, lines == 4 ? 2 : -1);
    const Quad odd = tapPairs(state, first, index, 1, lines == 4 ? 3 : -1);
    const Quad here = __builtin_shufflevector(even, odd, 0, 4, 2, 6);
    const Quad next = __builtin_shufflevector(even, odd, 1, 5, 3, 7);
    return next * f + (1.0 - f) * here;
}

// The interpolated reads of quad q's lines (the last quad has two).
[[gnu::always_inline]] inline Quad readLines(const DrevaniState &state, int q,
                                             const std::int32_t *index, const Quad &f) noexcept
{
    return q < kQuadCount - 1 ? readQuad<4>(state, 4 * q, index + 4 * q, f)
                              : readQuad<2>(state, 4 * q, index + 4 * q, f);
}

// The long pair's line step from its reads: the reads (0 where not valid)
// come back, and `input` (0 where not valid) goes to the next write
// position.
template <bool checked>
[[gnu::always_inline]] inline Lanes delaySample(DrevaniState &state, std::int32_t w, Lanes reads,
                                                Lanes input) noexcept
{
    if constexpr (checked)
    {
        input = detail::keepBelow(input, kValidLimit);
        reads = detail::keepBelow(reads, kValidLimit);
    }
    writePair(state, kLongLeftLine, w, input);
    return reads;
}

// Stores two pairs' new values at slot `w`, each limited to +-kOutputLimit:
// lines `first` to `first + 3`. AVX limits and narrows both pairs at once.
[[gnu::always_inline]] inline void writeTwoPairs(DrevaniState &state, int first, std::int32_t w,
                                                 Lanes a, Lanes b) noexcept
{
#if KESTDSP_WIDE_KERNEL
    // The same MAXPD and MINPD selections as limitLanes, four lanes wide.
    const __m256d v = _mm256_set_m128d(reinterpret_cast<__m128d>(b), reinterpret_cast<__m128d>(a));
    const __m256d low = _mm256_max_pd(_mm256_set1_pd(-kOutputLimit), v);
    const __m128 narrowed = _mm256_cvtpd_ps(_mm256_min_pd(_mm256_set1_pd(kOutputLimit), low));
    float stored[4];
    std::memcpy(stored, &narrowed, sizeof stored);
    for (int k = 0; k < 4; ++k)
        state.delays[first + k].buffer[w] = stored[k];
#else
    writePair(state, first, w, detail::limitLanes(a, kOutputLimit));
    writePair(state, first + 2, w, detail::limitLanes(b, kOutputLimit));
#endif
}

// The long-line sum and the six allpass stages, both channels side by side.
// Returns the last stage's output; `w` is the slot the frame writes and
// `longInput` what the long lines take in (the previous wet outputs,
// crossed).
template <bool checked>
[[gnu::always_inline]] inline Lanes runStages(DrevaniState &state, std::int32_t w, Lanes input,
                                              const Quad (&d)[kQuadCount], Lanes longInput) noexcept
{
    const Lanes longReads = delaySample<checked>(state, w, detail::lowPair(d[3]), longInput);
    const Lanes stageReads[kStageCount] = {detail::lowPair(d[0]), detail::highPair(d[0]),
                                           detail::lowPair(d[1]), detail::highPair(d[1]),
                                           detail::lowPair(d[2]), detail::highPair(d[2])};
    const double g = state.diffusionAmount;
    const double complement = state.diffusionComplement;
    Lanes x = state.recycle * longReads + input;
    if constexpr (checked)
        x = detail::keepBelow(x, kValidLimit);
    // The stage writes go to slots no read of this frame touches, so two
    // stages' writes can wait and go out together.
    static_assert(kStageCount % 2 == 0, "stage writes go out in twos");
    Lanes stored[kStageCount];
    for (int stage = 0; stage < kStageCount; ++stage)
    {
        const Lanes read = stageReads[stage];
        stored[stage] = (0.0 - x) - g * read;
        x = x * g - complement * read;
        if constexpr (checked)
            x = detail::keepBelow(x, kValidLimit);
    }
    for (int stage = 0; stage < kStageCount; stage += 2)
        writeTwoPairs(state, 2 * stage, w, stored[stage], stored[stage + 1]);
    return x;
}

// One processed frame after the idle decision; `fresh` while the rings have
// not wrapped since the last reseed.
template <ReadOrder order, bool fresh>
void runFrame(DrevaniState &state, double left, double right) noexcept
{
    advanceDrevaniSmoothing(state);

    // Every read depends only on its own line and lands behind the write
    // position, so all fourteen are taken first and the writes follow: the
    // same result as line by line.
    Quad m[kQuadCount];
    drevaniModUniPair<KESTDSP_WIDE_KERNEL != 0>(state, m);
    alignas(16) std::int32_t index[kBankLanes];
    Quad d[kQuadCount];
#pragma GCC unroll 4
    for (int q = 0; q < kQuadCount; ++q)
    {
        const Quad f = readPositions<order, fresh>(state, q, m[q], index + 4 * q);
        d[q] = readLines(state, q, index, f);
    }
    const Lanes input{left, right};
    const Lanes longInput{state.wetRight, state.wetLeft};
    const std::int32_t w = (state.ringWrite + 1) & state.ringMask;
    const Lanes x = std::fabs(left) < kBoundedInput && std::fabs(right) < kBoundedInput
                        ? runStages<false>(state, w, input, d, longInput)
                        : runStages<true>(state, w, input, d, longInput);
    mirrorSlotZero(state, w);
    state.ringWrite = w;
    state.writeIndex = nextIndex(state.writeIndex);
    finishFrame(state, x, left, right);
}

// The six stages of two frames at once, one dependency chain of four lanes
// (left and right of each frame): for frames whose reads do not reach each
// other's writes. The writes go out in frame order. Returns the last stage
// outputs of both frames.
[[gnu::always_inline]] inline void
runStagesTwice(DrevaniState &state, std::int32_t w0, std::int32_t w1, Quad input,
               const Quad (&d0)[kQuadCount], const Quad (&d1)[kQuadCount], Lanes (&x)[2]) noexcept
{
    using detail::highPair;
    using detail::lowPair;
    auto both = [](Lanes a, Lanes b) { return __builtin_shufflevector(a, b, 0, 1, 2, 3); };
    const Quad longReads = both(lowPair(d0[3]), lowPair(d1[3]));
    const Quad stageReads[kStageCount] = {
        both(lowPair(d0[0]), lowPair(d1[0])), both(highPair(d0[0]), highPair(d1[0])),
        both(lowPair(d0[1]), lowPair(d1[1])), both(highPair(d0[1]), highPair(d1[1])),
        both(lowPair(d0[2]), lowPair(d1[2])), both(highPair(d0[2]), highPair(d1[2]))};
    const double g = state.diffusionAmount;
    const double complement = state.diffusionComplement;
    Quad chain = state.recycle * longReads + input;
    Quad stored[kStageCount];
    for (int stage = 0; stage < kStageCount; ++stage)
    {
        const Quad read = stageReads[stage];
        stored[stage] = (0.0 - chain) - g * read;
        chain = chain * g - complement * read;
    }
    x[0] = lowPair(chain);
    x[1] = highPair(chain);
    writePair(state, kLongLeftLine, w0, Lanes{state.wetRight, state.wetLeft});
    for (int stage = 0; stage < kStageCount; stage += 2)
        writeTwoPairs(state, 2 * stage, w0, lowPair(stored[stage]), lowPair(stored[stage + 1]));
    const Lanes wet0 = detail::limitLanes(x[0], kOutputLimit);
    writePair(state, kLongLeftLine, w1, Lanes{wet0[1], wet0[0]});
    for (int stage = 0; stage < kStageCount; stage += 2)
        writeTwoPairs(state, 2 * stage, w1, highPair(stored[stage]), highPair(stored[stage + 1]));
}

// Two processed frames, for a caller that knows neither can be skipped, that
// the smoothing has settled, that the rings have wrapped since the last
// reseed and that every input lies below kBoundedInput. Returns the last
// stage outputs; the caller finishes each frame. Where a line of the second
// frame may read the first one's write, the two run one after the other.
template <ReadOrder order>
void runFramePair(DrevaniState &state, Lanes input0, Lanes input1, Lanes (&x)[2]) noexcept
{
    state.lineStyle = state.lfoStyle;
    Quad m0[kQuadCount];
    Quad m1[kQuadCount];
    drevaniModUniPair<KESTDSP_WIDE_KERNEL != 0>(state, m0);
    drevaniModUniPair<KESTDSP_WIDE_KERNEL != 0>(state, m1);
    alignas(16) std::int32_t index0[kBankLanes];
    alignas(16) std::int32_t index1[kBankLanes];
    Quad d0[kQuadCount];
    Quad f1[kQuadCount];
#pragma GCC unroll 4
    for (int q = 0; q < kQuadCount; ++q)
        d0[q] = readLines(state, q, index0,
                          readPositions<order, false>(state, q, m0[q], index0 + 4 * q));
    const std::int32_t w0 = (state.ringWrite + 1) & state.ringMask;
    const std::int32_t w1 = (w0 + 1) & state.ringMask;
    state.ringWrite = w0;
    state.writeIndex = nextIndex(state.writeIndex);
    // The second frame reads as if the first had written: positions from
    // the first frame's slot. Lanes 14 and 15 hold no line.
    QuadMask near = {0, 0, 0, 0};
#pragma GCC unroll 4
    for (int q = 0; q < kQuadCount; ++q)
    {
        QuadMask lineNear;
        f1[q] = readPositions<order, false>(state, q, m1[q], index1 + 4 * q, &lineNear);
        near |= q < kQuadCount - 1 ? lineNear : lineNear & QuadMask{-1, -1, 0, 0};
    }
    Quad d1[kQuadCount];
    if (!detail::anySet(near)) [[likely]]
    {
#pragma GCC unroll 4
        for (int q = 0; q < kQuadCount; ++q)
            d1[q] = readLines(state, q, index1, f1[q]);
        runStagesTwice(state, w0, w1, __builtin_shufflevector(input0, input1, 0, 1, 2, 3), d0, d1,
                       x);
        mirrorSlotZero(state, w0);
    }
    else
    {
        x[0] = runStages<false>(state, w0, input0, d0, Lanes{state.wetRight, state.wetLeft});
        mirrorSlotZero(state, w0);
        const Lanes wet0 = detail::limitLanes(x[0], kOutputLimit);
#pragma GCC unroll 4
        for (int q = 0; q < kQuadCount; ++q)
            d1[q] = readLines(state, q, index1, f1[q]);
        x[1] = runStages<false>(state, w1, input1, d1, Lanes{wet0[1], wet0[0]});
    }
    mirrorSlotZero(state, w1);
    state.ringWrite = w1;
    state.writeIndex = nextIndex(state.writeIndex);
}
