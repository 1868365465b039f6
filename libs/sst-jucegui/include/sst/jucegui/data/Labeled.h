/*
 * A data source that can report the label a widget shows.
 */
#pragma once

#include <string>

namespace sst::jucegui::data
{

struct Labeled
{
    virtual ~Labeled() = default;
    virtual std::string getLabel() const = 0;
};

} // namespace sst::jucegui::data
