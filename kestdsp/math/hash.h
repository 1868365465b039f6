#pragma once

#include <cstdint>

namespace kestdsp::math
{

// MurmurHash3's 32-bit finaliser: a cheap bijection in which every input bit
// reaches every output bit, good enough for lattice noise and seeding.
constexpr std::uint32_t fmix32(std::uint32_t h) noexcept
{
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}

} // namespace kestdsp::math
