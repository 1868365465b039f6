#pragma once

// The keys of the editor's user-defaults file and their names in it.

#include <string>

namespace kestrivale::drevani::ui
{

enum Defaults
{
    useLightSkin = 0,        // read when the editor opens; never written
    zoomLevel = 1,           // percent; written by every zoom change
    screenSize = 2,          // delay display height in title-bar heights
    useSoftwareRenderer = 3, // kept for the file format; unused
    nKeys = 4
};

// The key's name in the file; empty for a value that names no key.
std::string defaultName(Defaults key);

} // namespace kestrivale::drevani::ui
