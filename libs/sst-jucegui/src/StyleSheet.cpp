/*
 * Implements sheet lookup and the two built-in sheets. Colours live in one map keyed by (class,
 * property). A lookup tries the exact class, then "base", then a fixed fallback colour. Each
 * built-in sheet sets a base entry for all six shared properties and overrides a few of them for
 * the window panel and tooltip classes.
 */
#include "sst/jucegui/style/StyleSheet.h"

#include "sst/jucegui/components/ToolTip.h"
#include "sst/jucegui/components/WindowPanel.h"

namespace sst::jucegui::style
{

void StyleSheet::initializeStyleSheets(const std::function<void()> &userInitialize)
{
    // The built-in sheets make themselves on first use; nothing else needs
    // registering in this build, so only the caller's own step runs.
    if (userInitialize)
        userInitialize();
}

StyleSheet::ptr_t StyleSheet::getBuiltInStyleSheet(const BuiltInTypes &type)
{
    // Made on first use and shared for the life of the process; they hold
    // only colour values, so outliving JUCE's shutdown is harmless.
    static const ptr_t dark = std::make_shared<DarkSheet>();
    static const ptr_t light = std::make_shared<LightSheet>();
    return type == LIGHT ? light : dark;
}

void StyleSheet::setColour(const std::string &cls, const std::string &property, juce::Colour c)
{
    // Writing an existing pair overwrites it, so no pair is stored twice.
    colours[{cls, property}] = c;
}

bool StyleSheet::hasColour(const std::string &cls, const std::string &property) const
{
    // True only for an exact entry. Unlike getColour it ignores the base fallback, so an explicit
    // entry can be told apart from an inherited one.
    return colours.count({cls, property}) != 0;
}

juce::Colour StyleSheet::getColour(const std::string &cls, const std::string &property) const
{
    if (auto it = colours.find({cls, property}); it != colours.end())
        return it->second;
    // For example, ToolTip's text has no entry of its own, so it resolves to the base text colour;
    // a property missing from base too falls through.
    if (auto it = colours.find({"base", property}); it != colours.end())
        return it->second;
    return juce::Colour(0xFFFF00FF);
}

DarkSheet::DarkSheet() : StyleSheet("dark")
{
    setColour("base", props::background, juce::Colour(0xFF1B1D20));
    setColour("base", props::text, juce::Colour(0xFFE0E0E0));
    setColour("base", props::highlight, juce::Colour(0xFF3A6EA5));
    setColour("base", props::highlightText, juce::Colour(0xFFFFFFFF));
    setColour("base", props::outline, juce::Colour(0xFF4A4F57));
    setColour("base", props::header, juce::Colour(0xFFA0A6AE));
    // Class names come from the components' styleClass constants, so a paint call using the same
    // constant finds these entries.
    setColour(components::WindowPanel::styleClass, props::background, juce::Colour(0xFF17191C));
    setColour(components::ToolTip::styleClass, props::background, juce::Colour(0xF0202327));
    setColour(components::ToolTip::styleClass, props::outline, juce::Colour(0xFF5A606A));
}

LightSheet::LightSheet() : StyleSheet("light")
{
    setColour("base", props::background, juce::Colour(0xFFF2F2F0));
    setColour("base", props::text, juce::Colour(0xFF1E1E1E));
    setColour("base", props::highlight, juce::Colour(0xFF8DB6E0));
    setColour("base", props::highlightText, juce::Colour(0xFF000000));
    setColour("base", props::outline, juce::Colour(0xFFA8A8A8));
    setColour("base", props::header, juce::Colour(0xFF505050));
    setColour(components::WindowPanel::styleClass, props::background, juce::Colour(0xFFE6E6E3));
    setColour(components::ToolTip::styleClass, props::background, juce::Colour(0xF0FFFFF4));
    setColour(components::ToolTip::styleClass, props::outline, juce::Colour(0xFF8A8A8A));
}

} // namespace sst::jucegui::style
