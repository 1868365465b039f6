#pragma once

// Reading the plug-in's message rings back in tests.

#include <cstdint>
#include <type_traits>
#include <vector>

namespace drevani_test
{

// Every message waiting on the ring, oldest first; the ring is left empty.
template <typename Ring> auto drain(Ring &ring)
{
    std::vector<std::remove_cvref_t<decltype(*ring.pop())>> out;
    while (auto m = ring.pop())
        out.push_back(*m);
    return out;
}

// The type field of each message, in order.
template <typename Msg> std::vector<std::uint32_t> typesOf(const std::vector<Msg> &msgs)
{
    std::vector<std::uint32_t> t;
    for (const auto &m : msgs)
        t.push_back(m.type);
    return t;
}

} // namespace drevani_test
