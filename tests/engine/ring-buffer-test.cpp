// The message ring: ordering, fullness, groups, and two threads hammering it.
#include <sst/cpputils/ring_buffer.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <thread>
#include <type_traits>
#include <vector>

namespace
{
using sst::cpputils::SimpleRingBuffer;

static_assert(
    std::is_same_v<SimpleRingBuffer<int, 8>, SimpleRingBuffer<int, 8, std::memory_order_relaxed>>,
    "both spellings of the ring must name one type");

TEST(SimpleRingBuffer, HoldsCapacityMinusOneAndRefusesWhenFull)
{
    SimpleRingBuffer<int, 8> ring;
    EXPECT_TRUE(ring.empty());
    EXPECT_EQ(ring.freeSpace(), 7u);
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(ring.push(i)) << i;
    EXPECT_EQ(ring.freeSpace(), 0u);
    EXPECT_EQ(ring.size(), 7u);
    EXPECT_FALSE(ring.push(99));

    // The refused item overwrote nothing: all seven come out in order.
    for (int i = 0; i < 7; ++i)
    {
        auto v = ring.pop();
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(*v, i);
    }
    EXPECT_FALSE(ring.pop().has_value());
    EXPECT_TRUE(ring.empty());
}

TEST(SimpleRingBuffer, KeepsOrderAcrossManyWraps)
{
    SimpleRingBuffer<std::uint32_t, 5> ring;
    std::uint32_t next = 0, expected = 0;
    for (int round = 0; round < 100; ++round)
    {
        // Alternate fill depths so the indices meet at every slot position.
        int depth = 1 + round % 4;
        for (int i = 0; i < depth; ++i)
            ASSERT_TRUE(ring.push(next++));
        for (int i = 0; i < depth; ++i)
            ASSERT_EQ(*ring.pop(), expected++);
    }
    EXPECT_TRUE(ring.empty());
}

TEST(SimpleRingBuffer, GroupArrivesWholeOrNotAtAll)
{
    SimpleRingBuffer<int, 8> ring;
    std::array<int, 5> group{10, 11, 12, 13, 14};
    ASSERT_TRUE(ring.push(1));
    ASSERT_TRUE(ring.push(2));
    ASSERT_TRUE(ring.pushGroup(group.data(), group.size()));
    EXPECT_EQ(ring.freeSpace(), 0u);

    // No room for a second group: nothing of it may be stored.
    EXPECT_FALSE(ring.pushGroup(group.data(), 2));
    EXPECT_EQ(ring.size(), 7u);

    EXPECT_TRUE(ring.pushGroup(group.data(), 0));
    EXPECT_FALSE(ring.pushGroup(nullptr, 1));

    std::vector<int> out;
    while (auto v = ring.pop())
        out.push_back(*v);
    EXPECT_EQ(out, (std::vector<int>{1, 2, 10, 11, 12, 13, 14}));
}

// A message big enough that a torn copy would show: every word derives from
// the sequence number, and the text pointer points at a per-message string.
struct Msg
{
    std::uint64_t seq;
    std::uint64_t words[6];
    const char *text;
};

constexpr std::uint64_t wordFor(std::uint64_t seq, int k)
{
    return seq * 0x9E3779B97F4A7C15ull + k;
}

const char *const kTexts[4] = {"zero", "one", "two", "three"};

Msg makeMsg(std::uint64_t seq)
{
    Msg m{};
    m.seq = seq;
    for (int k = 0; k < 6; ++k)
        m.words[k] = wordFor(seq, k);
    m.text = kTexts[seq % 4];
    return m;
}

bool isWhole(const Msg &m)
{
    for (int k = 0; k < 6; ++k)
        if (m.words[k] != wordFor(m.seq, k))
            return false;
    return m.text == kTexts[m.seq % 4];
}

// A small ring keeps both threads bumping into full and empty all the time.
using StressRing = SimpleRingBuffer<Msg, 64>;
constexpr std::uint64_t kMessages = 200000;

// Producer that must not lose anything (main-to-audio): retries until there
// is room. Every message arrives whole and in order.
TEST(SimpleRingBufferStress, RetryingProducerLosesNothing)
{
    StressRing ring;
    std::thread producer(
        [&]
        {
            for (std::uint64_t s = 0; s < kMessages; ++s)
                while (!ring.push(makeMsg(s)))
                    std::this_thread::yield();
        });

    std::uint64_t expected = 0, torn = 0;
    while (expected < kMessages)
    {
        if (auto m = ring.pop())
        {
            if (!isWhole(*m))
                ++torn;
            ASSERT_EQ(m->seq, expected);
            ++expected;
        }
        else
        {
            std::this_thread::yield();
        }
    }
    producer.join();
    EXPECT_EQ(torn, 0u);
    EXPECT_TRUE(ring.empty());
}

// Producer that drops when full (audio-to-editor): what arrives is exactly
// what was accepted, in order and whole; refused messages never show up.
TEST(SimpleRingBufferStress, DroppingProducerDeliversExactlyWhatWasAccepted)
{
    StressRing ring;
    std::vector<std::uint8_t> accepted(kMessages, 0);
    std::atomic<bool> done{false};
    std::thread producer(
        [&]
        {
            for (std::uint64_t s = 0; s < kMessages; ++s)
                accepted[s] = ring.push(makeMsg(s)) ? 1 : 0;
            done.store(true, std::memory_order_release);
        });

    std::vector<std::uint64_t> received;
    received.reserve(kMessages);
    std::uint64_t torn = 0;
    for (;;)
    {
        bool finished = done.load(std::memory_order_acquire);
        bool any = false;
        while (auto m = ring.pop())
        {
            any = true;
            if (!isWhole(*m))
                ++torn;
            received.push_back(m->seq);
        }
        if (finished && !any)
            break;
        if (!any)
            std::this_thread::yield();
    }
    producer.join();

    EXPECT_EQ(torn, 0u);
    std::vector<std::uint64_t> expected;
    for (std::uint64_t s = 0; s < kMessages; ++s)
        if (accepted[s])
            expected.push_back(s);
    EXPECT_EQ(received, expected);
}

// Groups (a whole state load) become visible at once: the consumer never
// sees the start of a group without its end.
TEST(SimpleRingBufferStress, GroupsNeverArriveInPart)
{
    constexpr std::size_t kGroup = 16;
    constexpr std::uint64_t kGroups = 10000;
    StressRing ring;
    std::thread producer(
        [&]
        {
            std::array<Msg, kGroup> group;
            for (std::uint64_t g = 0; g < kGroups; ++g)
            {
                for (std::size_t i = 0; i < kGroup; ++i)
                    group[i] = makeMsg(g * kGroup + i);
                while (!ring.pushGroup(group.data(), group.size()))
                    std::this_thread::yield();
            }
        });

    std::uint64_t expected = 0, torn = 0, partial = 0;
    while (expected < kGroups * kGroup)
    {
        // Whatever is visible must end on a group boundary.
        auto visible = ring.size();
        if (visible % kGroup != 0)
            ++partial;
        if (visible == 0)
        {
            std::this_thread::yield();
            continue;
        }
        for (std::size_t i = 0; i < visible; ++i)
        {
            auto m = ring.pop();
            ASSERT_TRUE(m.has_value());
            if (!isWhole(*m))
                ++torn;
            ASSERT_EQ(m->seq, expected);
            ++expected;
        }
    }
    producer.join();
    EXPECT_EQ(torn, 0u);
    EXPECT_EQ(partial, 0u);
}
} // namespace
