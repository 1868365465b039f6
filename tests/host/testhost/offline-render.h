#pragma once

#include "testhost/plugin-instance.h"

#include <clap/id.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace kestrivale::drevani::testhost
{
// The sizes of successive process calls: one fixed size, a repeating list, or random.
class BlockPlan
{
  public:
    static BlockPlan fixed(uint32_t frames) { return BlockPlan({frames}); }
    static BlockPlan sequence(std::vector<uint32_t> frames) { return BlockPlan(std::move(frames)); }
    static BlockPlan random(uint32_t seed, uint32_t minFrames = 1, uint32_t maxFrames = 2048);

    uint32_t next();
    uint32_t largest() const { return maxSize; }

  private:
    explicit BlockPlan(std::vector<uint32_t> sizes);

    std::vector<uint32_t> sizes;
    std::size_t index{0};
    bool randomSizes{false};
    std::mt19937 rng;
    std::uniform_int_distribution<uint32_t> pick;
    uint32_t maxSize{0};
};

// A host parameter change at an absolute frame of the rendered signal.
struct TimedParamValue
{
    uint64_t frame;
    clap_id paramId;
    double value;
};

struct RenderResult
{
    std::vector<float> left, right;
    std::vector<uint32_t> blockSizes;
    std::vector<clap_process_status> statuses;
    std::vector<std::string> faults;
    std::size_t outputEvents{0};
};

// Runs a whole stereo signal (plus `tailFrames` of silence) through an active plug-in, in
// process calls sized by the plan, with the automation placed at its frames. Starts
// processing if needed. Zero-size entries in a plan make zero-frame calls, which move no
// audio. Stops early in the tail once the plug-in answers CLAP_PROCESS_SLEEP if
// `stopWhenAsleep` is set.
RenderResult renderOffline(PluginInstance &plugin, const std::vector<float> &left,
                           const std::vector<float> &right, BlockPlan plan,
                           const std::vector<TimedParamValue> &automation = {},
                           uint64_t tailFrames = 0, bool stopWhenAsleep = false);
} // namespace kestrivale::drevani::testhost
