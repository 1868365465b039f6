// One compile unit per JUCE module, built once into sst-jucegui.
#include <juce_data_structures/juce_data_structures.cpp>
