#include "ui/ui-defaults.h"

#include "engine/log.h"

namespace kestrivale::drevani::ui
{

// The names are the file's keys: renaming one loses every user's stored
// value, so they are spelled out once here.
namespace
{
constexpr const char *kUseLightSkin = "useLightSkin";
constexpr const char *kZoomLevel = "zoomLevel";
constexpr const char *kScreenSize = "screenSize";
constexpr const char *kUseSoftwareRenderer = "useSoftwareRenderer";
} // namespace

std::string defaultName(Defaults key)
{
    switch (key)
    {
    case useLightSkin:
        return kUseLightSkin;
    case zoomLevel:
        return kZoomLevel;
    case screenSize:
        return kScreenSize;
    case useSoftwareRenderer:
        return kUseSoftwareRenderer;
    case nKeys:
        break;
    default:
        return {};
    }
    // The store asks only for real keys, so reaching the end value here is a
    // coding slip worth a line in the log.
    logLine("Software Error - defaults found");
    return {};
}

} // namespace kestrivale::drevani::ui
