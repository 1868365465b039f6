#pragma once

// The parameter slider's arithmetic as plain functions, so every number it
// turns mouse, wheel and painting into can be checked without a window.
// None of them lets a NaN through to a paint call or an integer conversion:
// a NaN value or range reads as the bottom of the range.

#include <optional>

#include <sst/basic-blocks/params/ParamMetaData.h>

namespace kestrivale::drevani::ui::slidermath
{

// juce::ModifierKeys flags that matter here (Command is the Ctrl flag on Linux
// and Windows, its own flag on macOS).
inline constexpr int kShiftFlag = 1;
inline constexpr int kCtrlFlag = 2;
inline constexpr int kAltFlag = 4;
inline constexpr int kCommandFlag = 8;

// 1.0, 0.1 with Shift or Ctrl/Command alone, 0.01 with both.
float fineScale(int modifierFlags);

// Nearest integer, halves away from zero; NaN gives 0 and the int range is
// never left.
int roundHalfAway(float v);

// Cells of a discrete slider: max - min (rounded) + 1 for an integer parameter
// of 2 to 16 values, else 0 (drawn continuous).
int choiceCount(bool isInteger, float min, float max);

// Position of the value in the range, 0 to 1; 0 for an empty range or NaN.
float value01(float value, float min, float max);

// The common last step of every edit: limited to the parameter's range (NaN
// gives its minimum), then the whole number a stepped parameter holds.
float limitValue(float v, const sst::basic_blocks::params::ParamMetaData &meta);

// The value at horizontal position x of a slider w wide; none below 2 pixels.
std::optional<float> valueAtX(int x, int width, float min, float max);

// Drag: right and up raise the value; one slider width covers the range at
// scale 1. Not yet limited.
float dragValue(float startValue, int anchorX, int anchorY, int x, int y, int width, float min,
                float max, float scale);

// One wheel event moves by 1 % of the range times the fine scale, up for a
// positive deltaY and down for a negative one. A zero or NaN deltaY (sideways
// scrolling) is no step at all.
std::optional<float> wheelStep(float deltaY, float min, float max, float scale);

// The selected cell of a discrete slider, 0 to cells - 1.
int selectedCell(float value, float min, int cells);

// A continuous slider's position bar: left edge and width in the slider's
// coordinates; 16 x zoom wide, or the slider's width when narrower.
struct Bar
{
    float x;
    float width;
};
Bar positionBar(float width, float zoom, float position01);

// The typed-in field's place: below the middle, inset by 7 x zoom at both
// sides, leaving the unit's 35 x zoom free. Integer pixels.
struct FieldBox
{
    int x, y, width, height;
};
// Where the field opens: the lower h / 2 rows (at least 1, at most h).
FieldBox typeInBoxOnOpen(int x, int y, int w, int h, float zoom, bool hasUnit);
// Where a resize puts an open field: from row h / 2 to the bottom.
FieldBox typeInBoxOnResize(int x, int y, int w, int h, float zoom, bool hasUnit);

// The slider's two text lines and unit box, unrounded floats.
struct TextBoxes
{
    float labelX, labelY, labelW, lineH;
    float valueX, valueY, valueW;
    float unitX, unitY, unitW, unitH;
    float unitFontH;
};
TextBoxes textBoxes(float x, float y, float w, float h, float zoom, bool hasUnit);

} // namespace kestrivale::drevani::ui::slidermath
