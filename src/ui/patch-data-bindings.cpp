/*
 * Connects one parameter of the editor's Patch to the sst-jucegui Continuous interface. The
 * constructor looks up the id once and keeps the Param pointer, and every getter reads the value
 * or the metadata through it. setValueFromGUI steps the value and stores it, queues a set-value
 * message for the audio side, asks the host for a flush and refreshes the tooltip. Text in both
 * directions goes through the metadata, using the Param's feature state.
 */
#include "ui/patch-data-bindings.h"

#include <exception>

#include "sst/plugininfra/patch-support/patch_base.h"

#include "engine/log.h"
#include "ui/plugin-editor.h"

namespace kestrivale::drevani::ui
{

namespace
{
Param *findParam(PluginEditor &editor, uint32_t id)
{
    auto it = editor.patch.paramMap.find(id);
    if (it != editor.patch.paramMap.end())
        return it->second;
    // The face makes adapters only for the Patch's own ids; reaching here
    // means the editor was built wrong, and every later read would go
    // through a null parameter.
    logLine("You were unable to find param ", id, " - its probably not in patch::params()");
    std::terminate();
}
} // namespace

PatchContinuous::PatchContinuous(PluginEditor &e, uint32_t id)
    : editor(e), paramId(id), param(findParam(e, id))
{
}

std::string PatchContinuous::getLabel() const
{
    return param->meta.name;
}

float PatchContinuous::getValue() const
{
    return param->value;
}

void PatchContinuous::setValueFromGUI(const float &value)
{
    // A stepped parameter shows and sends the whole number the engine holds.
    const float v = param->meta.steppedValue(value);
    param->value = v;
    sendMainToAudio(editor.mainToAudio, MainToAudioMsg::kSetValue, paramId, v);
    editor.requestParamsFlush();
    editor.updateTooltip(this);
}

void PatchContinuous::setValueFromModel(const float &value)
{
    // The value is stored as given: no stepping, no message, no flush and no tooltip update.
    param->value = value;
}

float PatchContinuous::getDefaultValue() const
{
    return param->meta.defaultVal;
}

std::string PatchContinuous::getValueAsStringFor(float value) const
{
    auto text =
        param->meta.valueToString(value, sst::plugininfra::patch_support::featureStateFor(*param));
    return text ? *text : std::string("error");
}

void PatchContinuous::setValueAsString(const std::string &text)
{
    std::string err;
    auto v = param->meta.valueFromString(text, err,
                                         sst::plugininfra::patch_support::featureStateFor(*param));
    if (v)
        setValueFromGUI(*v);
}

float PatchContinuous::getMin() const
{
    return param->meta.minVal;
}

float PatchContinuous::getMax() const
{
    return param->meta.maxVal;
}

bool PatchContinuous::isBipolar() const
{
    using Md = sst::basic_blocks::params::ParamMetaData;
    switch (param->meta.polarity)
    {
    case Md::BIPOLAR:
        return true;
    case Md::INFER:
        // INFER treats a symmetric range as bipolar. -1 to 1 is bipolar, while 0 to 1 and -12 to
        // 24 are not.
        return param->meta.minVal == -param->meta.maxVal;
    default:
        return false;
    }
}

} // namespace kestrivale::drevani::ui
