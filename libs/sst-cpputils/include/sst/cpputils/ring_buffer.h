#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>

namespace sst::cpputils
{

/*
 * Fixed-capacity ring for exactly one producer thread and one consumer thread.
 *
 * A slot is written completely before the write index that covers it is
 * published (release) and the consumer reads a slot only after it has seen
 * that index (acquire), so a message is never seen half written. The consumer
 * publishes its read index the same way, so the producer never reuses a slot
 * that is still being copied out.
 *
 * The ring never overwrites: when full, push refuses and reports it. One slot
 * always stays empty to tell "full" from "empty", so at most N - 1 items can
 * be outstanding.
 *
 * OwnIndexOrder is the order with which each side reloads the index that only
 * it writes; relaxed is enough for that, the default, and any stronger order
 * names a different but equally correct type.
 *
 * Threads: push, pushGroup and freeSpace belong to the producer; pop and empty
 * to the consumer; size may be asked from either side and is only a snapshot.
 */
template <typename T, std::size_t N, std::memory_order OwnIndexOrder = std::memory_order_relaxed>
class SimpleRingBuffer
{
    static_assert(N >= 2, "a ring needs one spare slot besides its items");
    static_assert(std::is_trivially_copyable_v<T>,
                  "items are copied by the consumer while the producer may write other slots");
    static_assert(std::atomic<std::uint64_t>::is_always_lock_free,
                  "the indices must be lock-free for use on the audio thread");

  public:
    using value_type = T;
    static constexpr std::size_t capacity = N;

    SimpleRingBuffer() = default;
    SimpleRingBuffer(const SimpleRingBuffer &) = delete;
    SimpleRingBuffer &operator=(const SimpleRingBuffer &) = delete;

    // Producer. Stores one item; false (and nothing stored) when the ring is full.
    bool push(const T &item) noexcept
    {
        auto w = writeIndex.load(OwnIndexOrder);
        auto next = advance(w);
        if (next == readIndex.load(std::memory_order_acquire))
            return false;
        slots[w] = item;
        writeIndex.store(next, std::memory_order_release);
        return true;
    }

    // Producer. Stores all `count` items or none of them; they become visible
    // to the consumer together, so a group that must arrive whole never
    // arrives in part.
    bool pushGroup(const T *items, std::size_t count) noexcept
    {
        if (count == 0)
            return true;
        if (items == nullptr || count > freeSpace())
            return false;
        auto w = writeIndex.load(OwnIndexOrder);
        for (std::size_t i = 0; i < count; ++i)
        {
            slots[w] = items[i];
            w = advance(w);
        }
        writeIndex.store(w, std::memory_order_release);
        return true;
    }

    // Producer. How many items a push can still store now; the consumer can
    // only make this larger in the meantime.
    std::size_t freeSpace() const noexcept
    {
        auto w = writeIndex.load(OwnIndexOrder);
        auto r = readIndex.load(std::memory_order_acquire);
        return static_cast<std::size_t>((r + N - w - 1) % N);
    }

    // Consumer. The oldest item, or nothing when the ring is empty.
    std::optional<T> pop() noexcept
    {
        auto r = readIndex.load(OwnIndexOrder);
        if (r == writeIndex.load(std::memory_order_acquire))
            return std::nullopt;
        T item = slots[r];
        readIndex.store(advance(r), std::memory_order_release);
        return item;
    }

    // Consumer. True when nothing is waiting to be popped.
    bool empty() const noexcept
    {
        return readIndex.load(OwnIndexOrder) == writeIndex.load(std::memory_order_acquire);
    }

    // Either side. Items outstanding at the moment of the call.
    std::size_t size() const noexcept
    {
        auto w = writeIndex.load(std::memory_order_acquire);
        auto r = readIndex.load(std::memory_order_acquire);
        return static_cast<std::size_t>((w + N - r) % N);
    }

  private:
    static constexpr std::uint64_t advance(std::uint64_t i) noexcept { return (i + 1) % N; }

    // The two indices sit on their own cache lines so the producer's and the
    // consumer's stores do not keep invalidating each other's line.
    alignas(64) std::atomic<std::uint64_t> writeIndex{0}; // written by the producer only
    alignas(64) std::atomic<std::uint64_t> readIndex{0};  // written by the consumer only
    alignas(64) T slots[N]{};
};

} // namespace sst::cpputils
