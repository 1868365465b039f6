#pragma once

#include "sst/jucegui/style/StyleSheet.h"

namespace sst::jucegui::style
{

// Something drawn from a style sheet. When the consumer is also a component,
// setting its sheet passes the sheet down to every consumer among its
// children. Message thread only.
class StyleConsumer
{
  public:
    virtual ~StyleConsumer() = default;

    void setStyle(const StyleSheet::ptr_t &sheet);
    const StyleSheet::ptr_t &style() const { return styleSheet; }

    // Called after every setStyle, the sheet already in place.
    virtual void onStyleChanged() {}

  private:
    StyleSheet::ptr_t styleSheet;
};

} // namespace sst::jucegui::style
