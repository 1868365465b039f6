/*
 * Times the parameter layer the reverb's audio side runs each block: one decimal or integer
 * parameter updated from a mapped value and read back as its DSP value, then eleven parameters of
 * mixed kinds updated together, plus the text formatting of one patch value. Each update reads the
 * DSP value afterwards and passes it to DoNotOptimize, so the update's result cannot be dropped.
 */
#include <benchmark/benchmark.h>

#include "kestdsp/plugin/parameter.h"
#include "kestdsp/str/limit-decimals.h"

namespace
{
using kestdsp::plugin::Parameter;
using kestdsp::plugin::parameterprototype::Choice;
using kestdsp::plugin::parameterprototype::Decimal;
using kestdsp::plugin::parameterprototype::Integer;

// The audio side's per-block cost for one decimal parameter: one bisection.
void decimalUpdate(benchmark::State &state)
{
    Parameter p(Decimal(0.43, 0, 1));
    double v = 0.0;
    for (auto _ : state)
    {
        p.updateValueFromMapped(v);
        benchmark::DoNotOptimize(p.getDspDouble());
        // Sweeps v from 0 up past 1 in steps of 1e-3 and then back to 0, about 1001 distinct
        // values per cycle, so every iteration hands the parameter a new value.
        v = v < 1.0 ? v + 1e-3 : 0.0;
    }
}
BENCHMARK(decimalUpdate);

void integerUpdate(benchmark::State &state)
{
    Parameter p(Integer(0, 0, 16777215));
    double v = 0.0;
    for (auto _ : state)
    {
        p.updateValueFromMapped(v);
        benchmark::DoNotOptimize(p.getDspDouble());
        // Unlike the decimal sweep, v never wraps; it only grows by one each iteration.
        v += 1.0;
    }
}
BENCHMARK(integerUpdate);

// Eleven parameters as the reverb's set holds them: one engine block's worth.
void reverbSetBlock(benchmark::State &state)
{
    const std::unordered_map<int, std::string> names{{0, "Parabol"}, {1, "FBM"}};
    Parameter params[] = {Decimal(0.43, 0, 1),     Decimal(0.35, 0, 1),   Decimal(0.7, 0, 0.98),
                          Decimal(0.02, 0, 1),     Decimal(0.7, 0, 0.98), Decimal(0.07, 0, 1),
                          Decimal(0.83, 0, 1),     Decimal(0.001, 0, 1),  Choice(0, names),
                          Integer(0, 0, 16777215), Decimal(1, 0, 1)};
    // One mapped value per parameter above, in the same order; the first eight repeat the first
    // numbers of their Decimal prototypes.
    const double values[] = {0.43, 0.35, 0.7, 0.02, 0.7, 0.07, 0.83, 0.001, 0, 0, 1};
    for (auto _ : state)
    {
        double sum = 0.0;
        // Eleven is the length of both arrays above; the DSP values are summed so all eleven reads
        // stay live.
        for (int i = 0; i < 11; ++i)
        {
            params[i].updateValueFromMapped(values[i]);
            sum += params[i].getDspDouble();
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(reverbSetBlock);

void patchValueText(benchmark::State &state)
{
    // The same constant string and arguments on every iteration, so only the formatting cost is
    // measured.
    for (auto _ : state)
        benchmark::DoNotOptimize(kestdsp::str::limitDecimals("0.430000", 99, 1, 9, true, false));
}
BENCHMARK(patchValueText);
} // namespace
