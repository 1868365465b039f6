#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "sst/jucegui/style/StyleSheet.h"

namespace sst::jucegui::style
{

// JUCE's look-and-feel coloured from a style sheet: popup menus, text fields
// and scroll bars take the sheet's colours. Message thread only.
class SSTJGLookAndFeel : public juce::LookAndFeel_V4
{
  public:
    SSTJGLookAndFeel();
    void setStyle(const StyleSheet::ptr_t &sheet);
    const StyleSheet::ptr_t &style() const { return sheet; }

  private:
    StyleSheet::ptr_t sheet;
};

// Makes the look-and-feel and installs it on a component for the manager's
// life. The component may go first; the manager then only frees its own.
class LookAndFeelManager
{
  public:
    explicit LookAndFeelManager(juce::Component *parent);
    ~LookAndFeelManager();
    LookAndFeelManager(const LookAndFeelManager &) = delete;
    LookAndFeelManager &operator=(const LookAndFeelManager &) = delete;

    void setStyle(const StyleSheet::ptr_t &sheet) { lnf->setStyle(sheet); }

    std::unique_ptr<SSTJGLookAndFeel> lnf;

  private:
    juce::Component::SafePointer<juce::Component> parent;
};

} // namespace sst::jucegui::style
