#pragma once

// Small helpers shared by the engine tests: build an engine with a fake
// host, talk to it through its rings, and run blocks.

#include "engine/engine.h"
#include "event-sink.h"
#include "support/fake-host.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace drevani_test
{
using kestrivale::drevani::AudioToUIMsg;
using kestrivale::drevani::Engine;
using kestrivale::drevani::MainToAudioMsg;
using kestrivale::drevani::Param;

inline std::unique_ptr<Engine> makeEngine(FakeHost &host, double sampleRate = 48000.0)
{
    auto e = std::make_unique<Engine>();
    e->host = &host.host;
    e->setSampleRate(sampleRate);
    return e;
}

inline MainToAudioMsg msg(std::uint32_t type, std::uint32_t paramId = 0, float value = 0.f,
                          const char *text = nullptr)
{
    MainToAudioMsg m{};
    m.type = type;
    m.paramId = paramId;
    m.value = value;
    m.text = text;
    return m;
}

inline void send(Engine &e, std::initializer_list<MainToAudioMsg> msgs)
{
    for (auto &m : msgs)
        ASSERT_TRUE(e.mainToAudio.push(m));
}

inline std::vector<AudioToUIMsg> drainUI(Engine &e)
{
    std::vector<AudioToUIMsg> out;
    while (auto m = e.audioToUI.pop())
        out.push_back(*m);
    return out;
}

inline Param &param(Engine &e, std::uint32_t id)
{
    return *e.patch.paramMap.at(id);
}

// Parameters on the engine's smoothing list, walked from its head; stops
// (and fails) past the patch's parameter count, so a loop cannot hang a test.
inline std::size_t smoothingListLength(const Engine &e)
{
    std::size_t n = 0;
    for (const Param *p = e.smoothingHead; p != nullptr; p = p->smoothNext)
        if (++n > e.patch.params.size())
        {
            ADD_FAILURE() << "the smoothing list loops";
            break;
        }
    return n;
}

// Puts a parameter at `value` with every ramp at rest, the way a state load
// does (silent set, then snap), and forgets the editor reports it caused.
inline void settle(Engine &e, std::uint32_t id, float value)
{
    send(e,
         {msg(MainToAudioMsg::kSetValueSilently, id, value), msg(MainToAudioMsg::kSnapSmoothing)});
    e.processUIQueue(nullptr);
    drainUI(e);
}

struct Block
{
    std::array<float, 8> left{};
    std::array<float, 8> right{};
    static Block constant(float v)
    {
        Block b;
        b.left.fill(v);
        b.right.fill(v);
        return b;
    }
};

inline void runBlock(Engine &e, const Block &in, const clap_output_events *out = nullptr,
                     std::uint32_t frames = 8)
{
    const float *chans[2] = {in.left.data(), in.right.data()};
    e.process(out, chans, 2, frames);
}

inline void runSilentBlocks(Engine &e, int n)
{
    for (int i = 0; i < n; ++i)
        e.process(nullptr);
}

} // namespace drevani_test
