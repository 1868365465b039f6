/*
 * Keeps a shared pointer to one window's settings and calls onSettingsChanged after each
 * replacement, so subclasses can react to the new values.
 */
#pragma once

#include <memory>

namespace sst::jucegui::style
{

// Behaviour switches shared by the widgets of one window.
struct Settings
{
    using ptr_t = std::shared_ptr<Settings>;
    bool useLegacyMouseWheel{false};
};

class SettingsConsumer
{
  public:
    virtual ~SettingsConsumer() = default;

    void setSettings(const Settings::ptr_t &s)
    {
        currentSettings = s;
        onSettingsChanged();
    }
    const Settings::ptr_t &settings() const { return currentSettings; }

    virtual void onSettingsChanged() {}

  private:
    // Starts as a fresh default Settings, so settings() is non-null before any setSettings call.
    Settings::ptr_t currentSettings{std::make_shared<Settings>()};
};

} // namespace sst::jucegui::style
