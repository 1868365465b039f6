#pragma once

// The face's shared colours (ARGB, alpha in the top byte). Set once at load
// time and only read afterwards, on the message thread.

#include <juce_graphics/juce_graphics.h>

namespace kestrivale::drevani::ui
{

inline const juce::Colour kModuleFill{0xFF171A1Fu}; // the face's background
inline const juce::Colour kFaceBg{0xFF080B0Du};     // slider and type-in background
inline const juce::Colour kFaceLine{0xFF343A40u};   // type-in outline
inline const juce::Colour kPosition{0x5E44A4FFu};   // position bar, selected cell, focus
inline const juce::Colour kLabel{0xFFCFDDE5u};      // parameter names
inline const juce::Colour kValue{0xFFFFFFFFu};      // value texts
inline const juce::Colour kUnit{0x947FC7D9u};       // unit texts
inline const juce::Colour kTitle{0xC2F3F1ECu};      // the title
inline const juce::Colour kChoiceDiv{0x33F3F1ECu};  // dividers between choice cells

} // namespace kestrivale::drevani::ui
