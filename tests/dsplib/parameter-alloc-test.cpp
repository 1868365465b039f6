#include <atomic>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "kestdsp/plugin/parameter.h"

// GCC cannot see that these replacements pair malloc with free throughout.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Counts heap allocations while armed: the audio thread calls
// updateValueFromMapped and getDspDouble every block and must not allocate.
namespace
{
std::atomic<bool> armed{false};
std::atomic<int> allocations{0};
} // namespace

void *operator new(std::size_t size)
{
    if (armed.load())
        allocations.fetch_add(1);
    if (void *p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete(void *p) noexcept
{
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

namespace
{
using kestdsp::plugin::Parameter;
using kestdsp::plugin::parameterprototype::Choice;
using kestdsp::plugin::parameterprototype::Decimal;
using kestdsp::plugin::parameterprototype::Integer;

TEST(ParameterAllocation, AudioPathAllocatesNothing)
{
    Parameter params[] = {Parameter(Decimal(0.43, 0, 1)), Parameter(Decimal(0.7, 0, 0.98, 0.5)),
                          Parameter(Choice(0, {{0, "Parabol"}, {1, "FBM"}})),
                          Parameter(Integer(0, 0, 16777215))};
    allocations = 0;
    armed = true;
    double sum = 0;
    for (int block = 0; block < 100; ++block)
        for (auto &p : params)
        {
            p.updateValueFromMapped(block * 0.01);
            sum += p.getDspDouble();
        }
    armed = false;
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_GT(sum, 0.0);
}
} // namespace
