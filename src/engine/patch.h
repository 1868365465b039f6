#pragma once

// The plug-in's parameter set: the parameters of kParamTable with metadata
// and present values, a changed flag and a name. The engine, the editor and
// each state load hold their own; a Patch is never copied, its lists point
// into itself.

#include <array>
#include <cstdint>

#include "sst/basic-blocks/params/ParamMetaData.h"
#include "sst/plugininfra/patch-support/patch_base.h"

#include "engine/param-table.h"
#include "engine/param.h"

namespace kestrivale::drevani
{

struct Patch : sst::plugininfra::patch_support::PatchBase<Patch, Param>
{
    using ParamMetaData = sst::basic_blocks::params::ParamMetaData;

    // Written into and checked in every state.
    static constexpr const char *id{"org.kestrivale.drevani-reverb"};
    static constexpr uint32_t patchVersion{2};
    static constexpr size_t numParams{kParamCount};

    static ParamMetaData floatMd();
    static ParamMetaData intMd();
    static ParamMetaData unit01(float defaultValue);
    static ParamMetaData unitRange(float defaultValue, float minValue, float maxValue);
    // The metadata of one row of kParamTable, with its name, group and id.
    static ParamMetaData metaFor(const ParamRow &row);

    // The parameters themselves, one per row of kParamTable and in its
    // ("node") order: the order of the editor's sliders, the settings text
    // and the engine's DSP parameters. Host order is `params`.
    struct DrevaniNode
    {
        DrevaniNode();
        DrevaniNode(const DrevaniNode &) = delete;
        DrevaniNode &operator=(const DrevaniNode &) = delete;

        std::array<Param, numParams> all;

        // The parameters the code names, each bound to its row by its key.
        Param &mix{all[paramIndex("mix")]};
        Param &diffusionSize{all[paramIndex("diffusionSize")]};
        Param &diffusionAmount{all[paramIndex("diffusionAmount")]};
        Param &delaySize{all[paramIndex("delaySize")]};
        Param &recycle{all[paramIndex("recycle")]};
        Param &lfoAmplitude{all[paramIndex("lfoAmplitude")]};
        Param &lfoBaseSpeed{all[paramIndex("lfoBaseSpeed")]};
        Param &lfoVariation{all[paramIndex("lfoVariation")]};
        Param &lfoStyle{all[paramIndex("lfoStyle")]};
        Param &seed{all[paramIndex("seed")]};
        Param &amplitude{all[paramIndex("amplitude")]};

        // Node order.
        std::array<Param *, numParams> params();
    } drevaniNode;

    // Zero-terminated; writers copy at most 255 bytes (see setName).
    char name[256]{};

    Patch();
    ~Patch() = default;

    // State hooks: this plug-in has had one parameter layout, so values and
    // patches of any version are taken as they are.
    float migrateParamValueFromVersion(Param *param, float value, unsigned int version);
    void migratePatchFromVersion(unsigned int version);
};

} // namespace kestrivale::drevani
