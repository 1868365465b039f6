#pragma once

// A value that one thread writes and others read whole, with no ordering
// beyond the value itself (relaxed). It reads and assigns like a plain T so
// holders keep writing `p.value = x` and `float v = p.value`; compound
// updates (+=) are left out on purpose: load, compute, store.

#include <atomic>

namespace kestrivale::drevani
{

template <typename T> class RelaxedAtomic
{
  public:
    static_assert(std::atomic<T>::is_always_lock_free, "audio-side values must not take a lock");

    RelaxedAtomic(T v = T{}) : value(v) {}
    RelaxedAtomic(const RelaxedAtomic &) = delete;
    RelaxedAtomic &operator=(const RelaxedAtomic &) = delete;

    T load() const { return value.load(std::memory_order_relaxed); }
    void store(T v) { value.store(v, std::memory_order_relaxed); }

    operator T() const { return load(); }
    RelaxedAtomic &operator=(T v)
    {
        store(v);
        return *this;
    }

  private:
    std::atomic<T> value;
};

} // namespace kestrivale::drevani
