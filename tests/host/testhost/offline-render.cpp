/*
 * Supplies block-size plans and an offline renderer that drives a PluginInstance through a stereo
 * signal one process call at a time. Each loop takes a size from BlockPlan::next, fills the two
 * inputs from the signal or silence, delivers the automation due in that call as param-value
 * events, and appends the two outputs to the result. Plug-in faults are gathered with the
 * statuses; the render ends early only if processing cannot start, the plan makes no progress, or
 * the plug-in sleeps in the tail.
 */
#include "testhost/offline-render.h"

#include <algorithm>

namespace kestrivale::drevani::testhost
{
BlockPlan::BlockPlan(std::vector<uint32_t> s) : sizes(std::move(s))
{
    maxSize = sizes.empty() ? 0 : *std::max_element(sizes.begin(), sizes.end());
}

BlockPlan BlockPlan::random(uint32_t seed, uint32_t minFrames, uint32_t maxFrames)
{
    BlockPlan plan({});
    plan.randomSizes = true;
    plan.rng.seed(seed);
    // If maxFrames is below minFrames the range collapses: random(s, 64, 32) always gives 64.
    plan.pick = std::uniform_int_distribution<uint32_t>(minFrames, std::max(minFrames, maxFrames));
    plan.maxSize = std::max(minFrames, maxFrames);
    return plan;
}

uint32_t BlockPlan::next()
{
    if (randomSizes)
        return pick(rng);
    if (sizes.empty())
        return 0;
    const uint32_t n = sizes[index];
    // Sizes {64, 128} give 64, 128, 64, 128 and so on.
    index = (index + 1) % sizes.size();
    return n;
}

RenderResult renderOffline(PluginInstance &plugin, const std::vector<float> &left,
                           const std::vector<float> &right, BlockPlan plan,
                           const std::vector<TimedParamValue> &automation, uint64_t tailFrames,
                           bool stopWhenAsleep)
{
    RenderResult result;
    const uint64_t signalFrames = std::min(left.size(), right.size());
    const uint64_t total = signalFrames + tailFrames;
    result.left.reserve(total);
    result.right.reserve(total);

    if (!plugin.isProcessing() && !plugin.startProcessing())
    {
        result.faults.push_back("start_processing failed");
        return result;
    }

    auto sorted = automation;
    // A stable sort keeps changes at the same frame in the order they were given.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto &a, const auto &b) { return a.frame < b.frame; });
    std::size_t nextEvent = 0;

    // Sized by the largest plan entry, at least 1, so a plan of zeros still gets buffers.
    ProcessBuffers buffers(std::max<uint32_t>(plan.largest(), 1));
    InputEventList in;
    OutputEventList out;
    uint64_t pos = 0;
    // A plan of only zero sizes would never advance: allow a bounded number of empty calls.
    uint64_t emptyCallsLeft = 1 << 16;

    while (pos < total)
    {
        // The last call is clipped to the frames left: 1000 frames with a fixed 256 plan give 256,
        // 256, 256, 232.
        const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(plan.next(), total - pos));
        // The count covers the whole render, not just consecutive calls: 65536 zero-frame calls go
        // through, and the next one ends the render with a fault.
        if (n == 0 && emptyCallsLeft-- == 0)
        {
            result.faults.push_back("block plan makes no progress");
            break;
        }
        for (uint32_t i = 0; i < n; ++i)
        {
            const uint64_t f = pos + i;
            buffers.input(0)[i] = f < signalFrames ? left[f] : 0.f;
            buffers.input(1)[i] = f < signalFrames ? right[f] : 0.f;
        }
        in.clear();
        // Events due in this call; a zero-frame call takes those at its position.
        while (nextEvent < sorted.size() &&
               (sorted[nextEvent].frame < pos + n || (n == 0 && sorted[nextEvent].frame == pos)))
        {
            const auto &e = sorted[nextEvent++];
            // Times are relative to the call: at pos 128 with n 64, a change at frame 150 gets
            // time 22, and one at 192 waits for the next call.
            in.addParamValue(static_cast<uint32_t>(e.frame > pos ? e.frame - pos : 0), e.paramId,
                             e.value);
        }
        out.clear();
        auto r = plugin.process(buffers, n, in, out);
        result.blockSizes.push_back(n);
        result.statuses.push_back(r.status);
        result.outputEvents += out.size();
        for (auto &f : r.faults)
            result.faults.push_back("call " + std::to_string(result.statuses.size() - 1) + " (" +
                                    std::to_string(n) + " frames at " + std::to_string(pos) +
                                    "): " + f);
        for (uint32_t i = 0; i < n; ++i)
        {
            // A refused call's output is meaningless: count it as silence.
            const bool ok = r.status != CLAP_PROCESS_ERROR;
            result.left.push_back(ok ? buffers.output(0)[i] : 0.f);
            result.right.push_back(ok ? buffers.output(1)[i] : 0.f);
        }
        pos += n;
        // Stopping needs all three: the signal is fully rendered, the plug-in answered sleep, and
        // no automation remains.
        if (stopWhenAsleep && pos >= signalFrames && r.status == CLAP_PROCESS_SLEEP &&
            nextEvent == sorted.size())
            break;
    }
    return result;
}
} // namespace kestrivale::drevani::testhost
