/*
 * Two coordinates of any type, both value-initialised, so zero for numbers.
 */
#pragma once

namespace kestdsp::area
{
template <typename T> struct Point
{
    T x{};
    T y{};
};
} // namespace kestdsp::area
