#pragma once

// One parameter of the editor's own Patch offered to widgets as a continuous
// value. Every write from a widget lands in that Patch, goes to the audio
// side as a set-value message and asks the host for a flush; gestures are
// the widget's business. Texts come from the parameter's metadata with the
// host's settings, so the editor and the host show the same text.
//
// Threads: message thread only. The Param belongs to the editor's Patch,
// which the audio side never touches.

#include <cstdint>
#include <string>

#include "sst/jucegui/data/Continuous.h"

#include "engine/param.h"

namespace kestrivale::drevani::ui
{

struct PluginEditor;

struct PatchContinuous : sst::jucegui::data::Continuous
{
    // The id must be one of the editor's Patch: anything else is a build
    // fault of the face, logged and ended.
    PatchContinuous(PluginEditor &editor, uint32_t paramId);
    ~PatchContinuous() override = default;

    std::string getLabel() const override;
    float getValue() const override;
    void setValueFromGUI(const float &value) override;
    void setValueFromModel(const float &value) override;
    float getDefaultValue() const override;
    // "error" when the metadata has no text for the value.
    std::string getValueAsStringFor(float value) const override;
    // Text the metadata cannot read changes nothing.
    void setValueAsString(const std::string &text) override;
    float getMin() const override;
    float getMax() const override;
    bool isBipolar() const override;

    PluginEditor &editor;
    uint32_t paramId;
    // Owned by the editor's Patch, which outlives every widget.
    Param *param;
};

} // namespace kestrivale::drevani::ui
