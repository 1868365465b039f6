#pragma once

#include <string>

#include "sst/jucegui/data/Labeled.h"
#include "sst/jucegui/data/WithDataListener.h"

namespace sst::jucegui::data
{

// A value in a float range that a widget reads and writes. Writes from the
// widget come through setValueFromGUI; the model's own changes through
// setValueFromModel.
struct Continuous : public Labeled, public WithDataListener<Continuous>
{
    ~Continuous() override = default;

    virtual float getValue() const = 0;
    virtual void setValueFromGUI(const float &f) = 0;
    virtual void setValueFromModel(const float &f) = 0;
    virtual float getDefaultValue() const { return 0.f; }
    // Three decimals, independent of the process locale.
    virtual std::string getValueAsStringFor(float f) const;
    // Reads a plain number (locale-independent) and sets it as a GUI edit;
    // text that is no number changes nothing.
    virtual void setValueAsString(const std::string &s);
    virtual float getMin() const { return 0.f; }
    virtual float getMax() const { return 1.f; }
    virtual bool isBipolar() const { return false; }

    std::string getValueAsString() const { return getValueAsStringFor(getValue()); }
    // Position in the range, 0 to 1; 0 for an empty range.
    float getValue01() const;
};

} // namespace sst::jucegui::data
