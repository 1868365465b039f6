#pragma once

// The reverb's DSP-side parameter objects: one kestdsp::plugin::Parameter per
// row of kParamTable, in Patch::DrevaniNode order (entry i belongs to node
// parameter i). The engine hands each the patch value every block and reads
// the DSP value back; this set only builds and destroys them.
//
// Threads: one at a time, as kestdsp requires. The engine touches the set on
// the main thread while not processing (construction, activation) and on the
// audio thread while processing.

#include <array>
#include <cstddef>

#include "engine/param-table.h"
#include "kestdsp/plugin/parameter.h"

namespace kestrivale::drevani
{

class DrevaniKestParams
{
  public:
    static constexpr size_t numEntries{kParamCount};

    DrevaniKestParams();
    // Entries go in reverse order: the last row's first, the first row's last.
    ~DrevaniKestParams() = default;
    DrevaniKestParams(const DrevaniKestParams &) = delete;
    DrevaniKestParams &operator=(const DrevaniKestParams &) = delete;

    // Entry i belongs to row i of kParamTable.
    std::array<kestdsp::plugin::Parameter, numEntries> entries;

    // The entries the code names, each bound to its row by its key.
    kestdsp::plugin::Parameter &mix{entries[paramIndex("mix")]};
    kestdsp::plugin::Parameter &diffusionSize{entries[paramIndex("diffusionSize")]};
    kestdsp::plugin::Parameter &diffusionAmount{entries[paramIndex("diffusionAmount")]};
    kestdsp::plugin::Parameter &delaySize{entries[paramIndex("delaySize")]};
    kestdsp::plugin::Parameter &recycle{entries[paramIndex("recycle")]};
    kestdsp::plugin::Parameter &lfoAmplitude{entries[paramIndex("lfoAmplitude")]};
    kestdsp::plugin::Parameter &lfoBaseSpeed{entries[paramIndex("lfoBaseSpeed")]};
    kestdsp::plugin::Parameter &lfoVariation{entries[paramIndex("lfoVariation")]};
    kestdsp::plugin::Parameter &lfoStyle{entries[paramIndex("lfoStyle")]};
    kestdsp::plugin::Parameter &seed{entries[paramIndex("seed")]};
    kestdsp::plugin::Parameter &amplitude{entries[paramIndex("amplitude")]};

    // Entry i in node order; i must be below numEntries.
    kestdsp::plugin::Parameter &operator[](size_t i) { return entries[i]; }
    const kestdsp::plugin::Parameter &operator[](size_t i) const { return entries[i]; }
};

} // namespace kestrivale::drevani
