/*
 * Handles a DrevaniSlider's edits and its drawing. Mouse, wheel and type-in handlers work out a
 * value with the slidermath helpers. They apply it through applyValue and wrap it in a gesture
 * with beginGesture and endGesture or editInGesture. A drag keeps its state in dragging,
 * dragAnchor, dragStartValue and dragFineScale from mouseDown to mouseUp. The type-in is a child
 * TextEditor owned through typeIn. The editor's callback for the parameter repaints the slider
 * when a value comes in from elsewhere.
 */
#include "ui/param-slider.h"

#include "ui/palette.h"
#include "ui/plugin-editor.h"
#include "ui/sandbox-mono.h"
#include "ui/slider-math.h"

namespace kestrivale::drevani::ui
{

namespace sm = slidermath;

// PatchContinuous ends the program for an id that is not in the editor's Patch, so a slider can
// exist only for a known parameter.
DrevaniSlider::DrevaniSlider(PluginEditor &e, unsigned int paramId, juce::String u,
                             juce::String label)
    : editor(e), data(std::make_unique<PatchContinuous>(e, paramId)), unit(std::move(u)),
      labelOverride(std::move(label))
{
    // A safe pointer: should a slider ever go before the editor clears its
    // callbacks, a value report must not reach a destroyed slider.
    editor.paramCallbacks[paramId] = [self = juce::Component::SafePointer<DrevaniSlider>(this)]
    {
        // Assigning to the map replaces an earlier entry, so a second slider for the same id would
        // take the repaints from the first.
        if (self)
            self->repaint();
    };
}

DrevaniSlider::~DrevaniSlider()
{
    // The order matters here. The field is dropped without committing, the drag is cleared, and
    // only then is any open gesture ended.
    closeTypeIn();
    dragging = false;
    endGesture();
}

bool DrevaniSlider::isIntegerParam() const
{
    return data->param->meta.type == sst::basic_blocks::params::ParamMetaData::INT;
}

int DrevaniSlider::choiceCount() const
{
    return sm::choiceCount(isIntegerParam(), data->getMin(), data->getMax());
}

float DrevaniSlider::value01() const
{
    return sm::value01(data->getValue(), data->getMin(), data->getMax());
}

float DrevaniSlider::fineScale(const juce::ModifierKeys &mods) const
{
    // All the raw modifier bits go to the helper, and mouseDrag compares the scale it returns to
    // spot a modifier change.
    return sm::fineScale(mods.getRawFlags());
}

void DrevaniSlider::applyValue(float v)
{
    // Every mouse and wheel edit reaches the value through this method, so limitValue with the
    // parameter's metadata is applied to all of them in one place.
    v = sm::limitValue(v, data->param->meta);
    data->setValueFromGUI(v);
    editor.requestParamsFlush();
    repaint();
}

void DrevaniSlider::applyFromX(int x)
{
    // valueAtX may give no value, and then the parameter is left as it is.
    if (auto v = sm::valueAtX(x, getWidth(), data->getMin(), data->getMax()))
        applyValue(*v);
}

void DrevaniSlider::queueGestureMessage(uint32_t type)
{
    sendMainToAudio(editor.mainToAudio, type, data->paramId);
    // A host that does not process (inactive, or active with no audio)
    // hears of the gesture only in a flush it was asked for. This also runs
    // from the destructor inside the host's gui.destroy, on its main thread,
    // where asking is allowed; no editor timer is left to catch up then.
    editor.requestParamsFlush();
}

void DrevaniSlider::beginGesture()
{
    // The guard keeps at most one gesture open, so a second begin sends nothing.
    if (inGesture)
        return;
    queueGestureMessage(MainToAudioMsg::kBeginGesture);
    inGesture = true;
}

void DrevaniSlider::endGesture()
{
    if (!inGesture)
        return;
    queueGestureMessage(MainToAudioMsg::kEndGesture);
    inGesture = false;
}

template <typename Edit> void DrevaniSlider::editInGesture(Edit edit)
{
    // For example, a wheel step outside a drag finds no gesture open, so it sends begin, the edit
    // and end. A wheel step inside a drag only edits.
    bool opened = !inGesture;
    beginGesture();
    edit();
    if (opened)
        endGesture();
}

void DrevaniSlider::mouseDown(const juce::MouseEvent &e)
{
    // An open field is committed first, so its text is applied before this click edits the value.
    if (typeIn)
        commitTypeIn();

    if (e.getNumberOfClicks() > 1 && !e.mods.isAltDown())
    {
        startTypeIn();
        return;
    }
    // Alt-click does nothing: it opens no gesture and starts no drag.
    if (e.mods.isAltDown())
        return;
    bool ctrl = e.mods.isCtrlDown() || e.mods.isCommandDown();
    // With Shift also held, this falls through and starts a drag with the finest scale instead of
    // resetting the value.
    if (ctrl && !e.mods.isShiftDown())
    {
        // The reset has its own gesture and starts no drag, so the later mouseUp finds no gesture
        // to end.
        editInGesture([this] { applyValue(data->getDefaultValue()); });
        return;
    }

    // This gesture stays open until mouseUp, whatever edits come in between.
    beginGesture();
    // On a strip of cells, the press itself selects the cell under the pointer.
    if (choiceCount() != 0)
        applyFromX(e.x);
    dragging = true;
    dragAnchor = {e.x, e.y};
    // The drag is measured from the value and the point at the moment of the press.
    dragStartValue = data->getValue();
    dragFineScale = fineScale(e.mods);
}

void DrevaniSlider::mouseDrag(const juce::MouseEvent &e)
{
    if (!dragging)
        return;
    // On a strip of cells, a drag follows the pointer's x directly rather than moving by the
    // distance dragged.
    if (choiceCount() != 0)
    {
        applyFromX(e.x);
        return;
    }
    float f = fineScale(e.mods);
    if (f != dragFineScale)
    {
        // A modifier pressed or let go mid-drag starts the drag again from
        // here, so the value never jumps.
        dragAnchor = {e.x, e.y};
        dragStartValue = data->getValue();
        dragFineScale = f;
    }
    // The new value comes from the start value, the pointer's distance from the anchor, the width,
    // the range and the current scale.
    applyValue(sm::dragValue(dragStartValue, dragAnchor.x, dragAnchor.y, e.x, e.y, getWidth(),
                             data->getMin(), data->getMax(), f));
}

void DrevaniSlider::mouseUp(const juce::MouseEvent &)
{
    // If mouseDown opened no gesture (Alt, or a reset), endGesture does nothing.
    dragging = false;
    endGesture();
}

void DrevaniSlider::mouseDoubleClick(const juce::MouseEvent &e)
{
    // Alt double-clicks are ignored here, as they are in mouseDown.
    if (!e.mods.isAltDown())
        startTypeIn();
}

void DrevaniSlider::mouseWheelMove(const juce::MouseEvent &e, const juce::MouseWheelDetails &wheel)
{
    // wheelStep may give no step, and then no gesture is opened.
    auto step = sm::wheelStep(wheel.deltaY, data->getMin(), data->getMax(), fineScale(e.mods));
    if (!step)
        return;
    // The step is added to the value read when the edit runs, inside the gesture.
    editInGesture([this, s = *step] { applyValue(data->getValue() + s); });
    if (dragging)
    {
        // The drag goes on from the stepped value instead of snapping back
        // to where the pointer would put it.
        dragAnchor = {e.x, e.y};
        dragStartValue = data->getValue();
    }
}

void DrevaniSlider::placeTypeIn(bool onOpen)
{
    if (!typeIn)
        return;
    auto b = getLocalBounds();
    float z = editor.zoomFactor;
    bool hasUnit = unit.isNotEmpty();
    // Opening and resizing use different helpers. Both take the zoom and whether a unit is shown.
    auto box =
        onOpen ? sm::typeInBoxOnOpen(b.getX(), b.getY(), b.getWidth(), b.getHeight(), z, hasUnit)
               : sm::typeInBoxOnResize(b.getX(), b.getY(), b.getWidth(), b.getHeight(), z, hasUnit);
    typeIn->setBounds(box.x, box.y, box.width, box.height);
}

void DrevaniSlider::closeTypeIn()
{
    // Cleared before anything else: the focus change that removing the field
    // causes must find no field to commit.
    auto field = std::move(typeIn);
    if (!field)
        return;
    field->removeListener(this);
    removeChildComponent(field.get());
    field.reset();
}

void DrevaniSlider::startTypeIn()
{
    closeTypeIn();
    // A password character of 0 shows the text exactly as typed.
    typeIn = std::make_unique<juce::TextEditor>(juce::String(), static_cast<juce::juce_wchar>(0));
    auto &f = *typeIn;
    // The font scales with the zoom: 14 px at 1.0, 21 px at 1.5.
    f.setFont(sandboxMono(14.f * editor.zoomFactor));
    f.setJustification(juce::Justification::centredLeft);
    f.setColour(juce::TextEditor::backgroundColourId, kFaceBg);
    f.setColour(juce::TextEditor::textColourId, kValue);
    f.setColour(juce::TextEditor::highlightColourId, kPosition);
    f.setColour(juce::TextEditor::outlineColourId, kFaceLine);
    f.setColour(juce::TextEditor::focusedOutlineColourId, kPosition);
    // Passing false sets the text without sending a change message.
    f.setText(data->getValueAsString(), false);
    f.addListener(this);
    addAndMakeVisible(f);
    placeTypeIn(true);
    f.grabKeyboardFocus();
    f.selectAll();
}

void DrevaniSlider::commitTypeIn()
{
    if (!typeIn)
        return;
    // The text is copied out first, because the field is destroyed after the edit.
    auto text = typeIn->getText().toStdString();
    editInGesture(
        [this, &text]
        {
            // Text the metadata cannot read changes nothing, while an empty field resets the value
            // to the default.
            if (!text.empty())
                data->setValueAsString(text);
            else
                applyValue(data->getDefaultValue());
            editor.requestParamsFlush();
        });
    // The field is closed only after the gesture has ended.
    closeTypeIn();
    repaint();
}

void DrevaniSlider::cancelTypeIn()
{
    closeTypeIn();
}

void DrevaniSlider::textEditorReturnKeyPressed(juce::TextEditor &)
{
    commitTypeIn();
}

void DrevaniSlider::textEditorEscapeKeyPressed(juce::TextEditor &)
{
    cancelTypeIn();
}

void DrevaniSlider::textEditorFocusLost(juce::TextEditor &)
{
    // Clicking elsewhere applies the typed text. After Escape there is no field left, because
    // closeTypeIn clears typeIn first.
    commitTypeIn();
}

void DrevaniSlider::resized()
{
    placeTypeIn(false);
}

void DrevaniSlider::paint(juce::Graphics &g)
{
    auto b = getLocalBounds().toFloat();
    float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
    float z = editor.zoomFactor;

    g.setColour(kFaceBg);
    g.fillRect(b);

    if (int c = choiceCount(); c != 0)
    {
        // For example, w = 300 and c = 4 give cells 75 px wide. Cell 2 is filled from x + 150, and
        // 1 px dividers sit at 75, 150 and 225.
        float cw = w / static_cast<float>(c);
        int i = sm::selectedCell(data->getValue(), data->getMin(), c);
        g.setColour(kPosition);
        g.fillRect(juce::Rectangle<float>(x + static_cast<float>(i) * cw, y, cw, h));
        g.setColour(kChoiceDiv);
        for (int j = 1; j < c; ++j)
            g.fillRect(juce::Rectangle<float>(x + static_cast<float>(j) * cw, y, 1.0f, h));
    }
    else
    {
        // positionBar gives the bar's offset and width from the width, the zoom and the 0 to 1
        // value.
        auto bar = sm::positionBar(w, z, value01());
        g.setColour(kPosition);
        g.fillRect(juce::Rectangle<float>(x + bar.x, y, bar.width, h));
    }

    bool hasUnit = unit.isNotEmpty();
    auto t = sm::textBoxes(x, y, w, h, z, hasUnit);
    // A label override takes precedence over the parameter's name, and line breaks become spaces
    // so the label fits on one line.
    auto label = labelOverride.isNotEmpty() ? labelOverride : juce::String(data->getLabel());
    label = label.replace("\n", " ");
    auto value = juce::String(data->getValueAsString());
    // The unit is drawn on its own, so it is cut from the value text: "250 ms" with the unit "ms"
    // becomes "250".
    if (hasUnit)
        value = value.replace(unit, "").trim();

    g.setFont(sandboxMono(t.lineH));
    g.setColour(kLabel);
    g.drawText(label, juce::Rectangle<float>(t.labelX, t.labelY, t.labelW, t.lineH),
               juce::Justification::centredLeft, false);
    g.setColour(kValue);
    g.drawText(value, juce::Rectangle<float>(t.valueX, t.valueY, t.valueW, t.lineH),
               juce::Justification::centredLeft, false);

    if (hasUnit)
    {
        // The unit has its own font size and is right-aligned, while the label and the value share
        // lineH.
        g.setFont(sandboxMono(t.unitFontH));
        g.setColour(kUnit);
        g.drawText(unit, juce::Rectangle<float>(t.unitX, t.unitY, t.unitW, t.unitH),
                   juce::Justification::centredRight, false);
    }
}

} // namespace kestrivale::drevani::ui
