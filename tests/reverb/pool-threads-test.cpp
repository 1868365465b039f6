// Hosts build plug-in instances on several threads at once, so the pool is
// claimed and given back concurrently. Each create must hand out a slot no
// other thread holds, never more than four at a time; run under the thread
// sanitiser, the test also shows that a claim and the reset that follows it
// never race another thread's use of the slot.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <barrier>
#include <thread>
#include <vector>

#include "kestdsp/reverb/drevani-reverb.h"

namespace
{

constexpr int kPoolSize = 4;
// A low rate keeps the rings, and so each create, small.
constexpr double kRate = 1000.0;

// Runs `body(thread)` on `count` threads at once and waits for them.
template <typename Body> void onThreads(int count, Body body)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < count; ++t)
        threads.emplace_back(body, t);
    for (auto &thread : threads)
        thread.join();
}

// Eight threads create at the same moment: four get the four handles, the
// others none, a fifth create fails while the four are held, and the four
// are then destroyed at the same moment for the next round.
TEST(ReverbPoolThreads, SimultaneousCreatesGetTheFourSlotsOnce)
{
    constexpr int kThreads = 8;
    constexpr int kRounds = 300;
    std::vector<std::array<int, kThreads>> handles(kRounds);
    std::vector<int> extra(kRounds, -1);
    std::barrier sync(kThreads);
    onThreads(kThreads,
              [&](int t)
              {
                  for (int round = 0; round < kRounds; ++round)
                  {
                      sync.arrive_and_wait();
                      const int h = kestdsp_drevani_reverb_create(kRate);
                      handles[round][t] = h;
                      sync.arrive_and_wait();
                      if (t == 0)
                      {
                          extra[round] = kestdsp_drevani_reverb_create(kRate);
                          kestdsp_drevani_reverb_destroy(extra[round]);
                      }
                      sync.arrive_and_wait();
                      kestdsp_drevani_reverb_destroy(h);
                  }
              });
    for (int round = 0; round < kRounds; ++round)
    {
        SCOPED_TRACE(round);
        std::vector<int> held;
        for (int h : handles[round])
            if (h != 0)
                held.push_back(h);
        std::sort(held.begin(), held.end());
        ASSERT_EQ(held, (std::vector<int>{1, 2, 3, 4}));
        ASSERT_EQ(extra[round], 0);
    }
    for (int h = 1; h <= kPoolSize; ++h)
        EXPECT_EQ(kestdsp_drevani_reverb_is_idle(h), 0) << "handle " << h << " left valid";
}

// What the churning threads saw, over all of them.
struct Ledger
{
    // The handles held, one bit each: set after create returns and cleared
    // before destroy, so a bit found set means a handle with two owners.
    std::atomic<unsigned> held{0};
    std::atomic<int> heldCount{0};
    std::atomic<int> created{0}, refused{0}, doubleOwned{0}, overfull{0}, disturbed{0};
};

// Thread `t`: creates, uses and destroys instances without pause. Each owner
// marks its instance through the interface (the block buffer holds the
// owner's number, an impulse wakes the reverb) and checks at the end that
// nobody reset or wrote it meanwhile.
void churn(int t, int creates, Ledger &ledger)
{
    constexpr int kMarked = 64;
    constexpr int kFrames = 32;
    std::array<double, kFrames> inL{}, inR{}, outL{}, outR{};
    inL[0] = inR[0] = 0.5;
    auto run = [&](int h)
    {
        kestdsp_drevani_reverb_process_frames(h, inL.data(), inR.data(), outL.data(), outR.data(),
                                              kFrames);
    };
    for (int i = 0; i < creates; ++i)
    {
        const int h = kestdsp_drevani_reverb_create(kRate);
        if (h == 0)
        {
            ledger.refused.fetch_add(1);
            continue;
        }
        ledger.created.fetch_add(1);
        const unsigned bit = 1u << (h - 1);
        if (ledger.held.fetch_or(bit) & bit)
            ledger.doubleOwned.fetch_add(1);
        if (ledger.heldCount.fetch_add(1) + 1 > kPoolSize)
            ledger.overfull.fetch_add(1);

        // Another owner's destroy would leave this handle without a block.
        const double marker = t * 100000.0 + i + 1.0;
        double *block = kestdsp_drevani_reverb_block_input_left_ptr(h);
        if (block)
            std::fill(block, block + kMarked, marker);
        run(h);
        kestdsp_drevani_reverb_set_params(h, 1.0, 0.5, 0.7, 0.5, 0.7, 0.5, 0.5, 0.5, t + 1.0, 0.0);
        run(h);
        std::array<float, 14> times{};
        kestdsp_drevani_reverb_delay_times(h, times.data());

        const bool marked =
            block && kestdsp_drevani_reverb_block_input_left_ptr(h) == block &&
            std::all_of(block, block + kMarked, [marker](double v) { return v == marker; });
        if (!marked || kestdsp_drevani_reverb_is_idle(h) != 0)
            ledger.disturbed.fetch_add(1);

        ledger.heldCount.fetch_sub(1);
        ledger.held.fetch_and(~bit);
        kestdsp_drevani_reverb_destroy(h);
    }
}

// More threads than slots churn at once: no handle ever has two owners, no
// more than four are held, and no owner's instance is touched by another.
TEST(ReverbPoolThreads, ChurningThreadsEachKeepTheirInstanceToThemselves)
{
    constexpr int kThreads = 12;
    constexpr int kCreates = 2000;
    Ledger ledger;
    onThreads(kThreads, [&](int t) { churn(t, kCreates, ledger); });
    EXPECT_EQ(ledger.doubleOwned.load(), 0);
    EXPECT_EQ(ledger.overfull.load(), 0);
    EXPECT_EQ(ledger.disturbed.load(), 0);
    EXPECT_EQ(ledger.created.load() + ledger.refused.load(), kThreads * kCreates);
    EXPECT_GT(ledger.created.load(), 0);
    EXPECT_EQ(ledger.held.load(), 0u);
}

} // namespace
