// One compile unit per JUCE module, built once into sst-jucegui.
#include <juce_graphics/juce_graphics.cpp>
