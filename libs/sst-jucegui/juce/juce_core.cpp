// One compile unit per JUCE module, built once into sst-jucegui.
#include <juce_core/juce_core.cpp>
