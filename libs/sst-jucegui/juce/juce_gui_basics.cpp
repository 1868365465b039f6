// One compile unit per JUCE module, built once into sst-jucegui.
#include <juce_gui_basics/juce_gui_basics.cpp>
