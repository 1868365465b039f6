#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include <juce_graphics/juce_graphics.h>

namespace sst::jucegui::style
{

// A set of named colours, looked up by widget class and property. The two
// built-in sheets are shared by every editor in the process and never change
// after they are made. Message thread only.
class StyleSheet
{
  public:
    using ptr_t = std::shared_ptr<StyleSheet>;
    enum BuiltInTypes
    {
        DARK = 0,
        LIGHT = 1
    };

    virtual ~StyleSheet() = default;

    // Sets up the class registry once, then runs the caller's own set-up.
    static void initializeStyleSheets(const std::function<void()> &userInitialize);
    // The shared sheet of that type; an unknown type gives the dark sheet.
    static ptr_t getBuiltInStyleSheet(const BuiltInTypes &type);

    void setColour(const std::string &cls, const std::string &property, juce::Colour c);
    bool hasColour(const std::string &cls, const std::string &property) const;
    // Falls back to the "base" class, then to opaque magenta, so a missing
    // entry is visible rather than silently black.
    juce::Colour getColour(const std::string &cls, const std::string &property) const;

    const std::string &getName() const { return name; }

  protected:
    explicit StyleSheet(std::string sheetName) : name(std::move(sheetName)) {}

  private:
    std::string name;
    std::map<std::pair<std::string, std::string>, juce::Colour> colours;
};

// Property names shared by the sheets and the look-and-feel.
namespace props
{
inline constexpr const char *background = "background";
inline constexpr const char *text = "text";
inline constexpr const char *highlight = "highlight";
inline constexpr const char *highlightText = "highlight.text";
inline constexpr const char *outline = "outline";
inline constexpr const char *header = "header";
} // namespace props

class DarkSheet : public StyleSheet
{
  public:
    DarkSheet();
};

class LightSheet : public StyleSheet
{
  public:
    LightSheet();
};

} // namespace sst::jucegui::style
