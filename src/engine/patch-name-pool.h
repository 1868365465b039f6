#pragma once

// The texts that whole-patch loads queued on an engine's ring (the preset
// manager's) hand to the audio side as their patch name: 128 slots of 256
// bytes, shared by every plug-in instance of the process. State loads need
// none: the engine applies them under its claim (Engine::loadPatch). A
// message carries only a pointer into a slot, so a slot must stay
// unchanged from the moment it is queued until the audio side has copied it.
//
// A slot is claimed (main thread) before its message is queued and becomes
// free again in one of two ways:
//  - release(): the consumer of the name message, after copying the text
//    (the engine's drain), or the ring's owner for messages it never drained
//    (the engine's destructor);
//  - claim() with ownerDrained set: the caller has seen every earlier group
//    it queued on that ring handled, so no slot it handed that ring is read.
// A claim never takes a slot that is still in flight; with none free it
// fails rather than tear a name the audio side may be copying.
//
// The engine, which reads the texts, releases the slots: the pool lives with
// it, and the preset manager's queueing claims from it.

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <tuple>

namespace kestrivale::drevani
{
namespace detail
{
struct NameSlot
{
    std::atomic<bool> inFlight{false}; // set by claim, cleared by release or a drained owner
    const void *owner{nullptr};        // main thread only: the ring the text went to
    char text[256]{};                  // written by claim only, while not in flight
};

struct NamePoolStorage
{
    std::array<NameSlot, 128> slots{};
    std::size_t currentString{0}; // main thread only: where the next claim starts looking
};

// Constant-initialised: no first-use guard for the audio side to pass.
inline constinit NamePoolStorage namePoolStorage{};
} // namespace detail

class PatchNamePool
{
  public:
    static constexpr std::size_t slotCount{
        std::tuple_size_v<decltype(detail::NamePoolStorage::slots)>};
    static constexpr std::size_t slotSize{sizeof(detail::NameSlot::text)};

    // Main thread. Claims a free slot for `owner` (the ring the name goes
    // to), fills it with at most 255 bytes of name and zeros after them, and
    // returns its text; null when every slot is still in flight. With
    // ownerDrained, the slots held for owner are freed first.
    static const char *claim(std::string_view name, const void *owner, bool ownerDrained) noexcept
    {
        auto &p = pool();
        if (ownerDrained)
            for (auto &s : p.slots)
                if (s.owner == owner)
                    s.inFlight.store(false, std::memory_order_release);

        // Round robin from the slot after the last one used, so a freed
        // name stays readable for as long as possible.
        for (std::size_t n = 0; n < slotCount; ++n)
        {
            auto &s = p.slots[(p.currentString + n) % slotCount];
            bool expected{false};
            // Acquire pairs with release(): the consumer's copy of the old
            // text is complete before this thread overwrites it.
            if (!s.inFlight.compare_exchange_strong(expected, true, std::memory_order_acquire))
                continue;
            p.currentString = (p.currentString + n + 1) % slotCount;
            s.owner = owner;
            std::memset(s.text, 0, slotSize);
            std::memcpy(s.text, name.data(), std::min(name.size(), slotSize - 1));
            return s.text;
        }
        return nullptr;
    }

    // Any thread, lock-free, no allocation. Frees the slot that text points
    // to once its reader has copied it; a text that is no slot is ignored.
    static void release(const char *text) noexcept
    {
        if (auto *s = slotOf(text))
            s->inFlight.store(false, std::memory_order_release);
    }

    // Tests: how many slots are in flight now.
    static std::size_t inFlightCount() noexcept
    {
        std::size_t n{0};
        for (auto &s : pool().slots)
            n += s.inFlight.load(std::memory_order_acquire) ? 1 : 0;
        return n;
    }

  private:
    using Slot = detail::NameSlot;
    using Pool = detail::NamePoolStorage;

    static Pool &pool() noexcept { return detail::namePoolStorage; }

    static Slot *slotOf(const char *text) noexcept
    {
        if (!text)
            return nullptr;
        auto &slots = pool().slots;
        for (auto &s : slots)
            if (s.text == text)
                return &s;
        return nullptr;
    }
};
} // namespace kestrivale::drevani
