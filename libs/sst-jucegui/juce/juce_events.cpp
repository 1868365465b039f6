// One compile unit per JUCE module, built once into sst-jucegui.
#include <juce_events/juce_events.cpp>
