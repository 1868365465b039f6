// Hosts scan plug-ins and build sessions on several threads at once, so the
// factory creates instances concurrently. Four of them get a reverb of their
// own, whatever the threads do; the others refuse to initialise. Also run
// under ThreadSanitizer.

#include <array>
#include <barrier>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "plugin-fixture.h"

namespace drevani_clap_tests
{
namespace
{

using InstancePoolTest = PluginTest;

constexpr int kThreads = 8;
// Two creates meet in about one round of fifty, so a fault in the claim
// shows as a wrong count or a shared sound only over many rounds; the thread
// sanitiser reports an unsynchronised claim in any round, and each of its
// rounds costs far more.
#if defined(__SANITIZE_THREAD__)
constexpr int kRounds = 30;
#else
constexpr int kRounds = 300;
#endif
constexpr uint32_t kBlock = 480;
constexpr uint64_t kListenFrames = 4 * kBlock;

// What one thread's instance did in a round.
struct Seat
{
    bool created = false;
    bool initialised = false;
    bool impulse = false; // fed an impulse before listening; the others only silence
    float loudest = 0.f;  // the largest output while fed silence
    std::string fault;    // the first fault the test host found
};

float loudest(const RenderResult &r)
{
    float m = 0.f;
    for (const auto *channel : {&r.left, &r.right})
        for (float v : *channel)
            m = std::fmax(m, std::fabs(v));
    return m;
}

void noteFault(Seat &seat, const RenderResult &r)
{
    if (seat.fault.empty() && !r.faults.empty())
        seat.fault = r.faults.front();
}

// One thread of a round: the host's main thread for its own instance. Every
// thread passes every barrier, whatever its instance did.
void takeSeat(PluginModule &module, std::barrier<> &sync, std::array<Seat, kThreads> &seats, int t)
{
    Seat &seat = seats[t];
    Host host;
    sync.arrive_and_wait();
    std::string error;
    auto plugin = PluginInstance::create(module, host, kPluginId, error);
    seat.created = plugin != nullptr;
    seat.initialised = plugin && plugin->init();
    sync.arrive_and_wait();

    // Every second instance that holds a reverb gets the impulse.
    int rank = 0;
    for (int other = 0; other < t; ++other)
        rank += seats[other].initialised ? 1 : 0;
    seat.impulse = seat.initialised && rank % 2 == 0;
    const bool running = seat.initialised && plugin->activate(48000.0);
    sync.arrive_and_wait();
    if (running && seat.impulse)
    {
        std::vector<float> impulse(kBlock, 0.f);
        impulse[0] = 1.f;
        noteFault(seat, renderOffline(*plugin, impulse, impulse, BlockPlan::fixed(kBlock)));
    }
    sync.arrive_and_wait();
    if (running)
    {
        const auto quiet =
            renderOffline(*plugin, {}, {}, BlockPlan::fixed(kBlock), {}, kListenFrames);
        noteFault(seat, quiet);
        seat.loudest = loudest(quiet);
    }
    sync.arrive_and_wait();
}

TEST_F(InstancePoolTest, EightThreadsCreatingAtOnceGetFourReverbsOfTheirOwn)
{
    for (int round = 0; round < kRounds; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        std::array<Seat, kThreads> seats{};
        std::barrier<> sync(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back(takeSeat, std::ref(*module), std::ref(sync), std::ref(seats), t);
        for (auto &thread : threads)
            thread.join();

        int initialised = 0;
        for (int t = 0; t < kThreads; ++t)
        {
            const Seat &seat = seats[t];
            EXPECT_TRUE(seat.created) << "thread " << t;
            EXPECT_EQ(seat.fault, "") << "thread " << t;
            if (!seat.initialised)
                continue;
            ++initialised;
            if (seat.impulse)
                EXPECT_GT(seat.loudest, 0.f) << "thread " << t << " lost its own tail";
            else
                EXPECT_EQ(seat.loudest, 0.f) << "thread " << t << " heard another's reverb";
        }
        EXPECT_EQ(initialised, 4);
        if (HasFailure())
            break;
    }
}

} // namespace
} // namespace drevani_clap_tests
