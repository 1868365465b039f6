#pragma once

#include <string>

#include "sst/jucegui/data/Labeled.h"
#include "sst/jucegui/data/WithDataListener.h"

namespace sst::jucegui::data
{

// An integer value in a range, such as a choice among named values.
struct Discrete : public Labeled, public WithDataListener<Discrete>
{
    ~Discrete() override = default;

    virtual int getValue() const = 0;
    virtual void setValueFromGUI(const int &i) = 0;
    virtual void setValueFromModel(const int &i) = 0;
    virtual int getDefaultValue() const { return getMin(); }
    virtual std::string getValueAsStringFor(int i) const { return std::to_string(i); }
    virtual int getMin() const { return 0; }
    virtual int getMax() const { return 1; }

    std::string getValueAsString() const { return getValueAsStringFor(getValue()); }
};

} // namespace sst::jucegui::data
