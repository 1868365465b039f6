/*
 * Orders keyboard focus by screen position. The components JUCE's traverser finds are stably
 * sorted top to bottom, then left to right. Next and previous step through that list and wrap
 * around. Each step rebuilds the list from the current component's focus container, so nothing is
 * cached between calls.
 */
#include "sst/jucegui/accessibility/KeyboardTraverser.h"

#include <algorithm>

namespace sst::jucegui::accessibility
{

std::vector<juce::Component *> KeyboardTraverser::getAllComponents(juce::Component *parent)
{
    auto all = juce::KeyboardFocusTraverser::getAllComponents(parent);
    if (parent == nullptr)
        return all;
    std::stable_sort(all.begin(), all.end(),
                     [parent](auto *a, auto *b)
                     {
                         // Origins are taken in the parent's space because nested children have
                         // their own local coordinates; stable_sort keeps JUCE's order for
                         // components at the same point.
                         auto pa = parent->getLocalPoint(a, juce::Point<int>());
                         auto pb = parent->getLocalPoint(b, juce::Point<int>());
                         if (pa.y != pb.y)
                             return pa.y < pb.y;
                         return pa.x < pb.x;
                     });
    return all;
}

juce::Component *KeyboardTraverser::getDefaultComponent(juce::Component *parent)
{
    auto all = getAllComponents(parent);
    return all.empty() ? nullptr : all.front();
}

juce::Component *KeyboardTraverser::step(juce::Component *current, int direction)
{
    if (current == nullptr)
        return nullptr;
    auto *container = current->findFocusContainer();
    // With no focus container, the whole window is searched.
    if (container == nullptr)
        container = current->getTopLevelComponent();
    auto all = getAllComponents(container);
    if (all.empty())
        return nullptr;
    auto it = std::find(all.begin(), all.end(), current);
    // A component outside the list restarts at the first entry.
    if (it == all.end())
        return all.front();
    auto idx = static_cast<long>(it - all.begin()) + direction;
    auto n = static_cast<long>(all.size());
    // The double modulo keeps a negative index in range: stepping back from index 0 with 5 entries
    // gives (-1 % 5 + 5) % 5 = 4.
    return all[static_cast<size_t>(((idx % n) + n) % n)];
}

juce::Component *KeyboardTraverser::getNextComponent(juce::Component *current)
{
    return step(current, 1);
}

juce::Component *KeyboardTraverser::getPreviousComponent(juce::Component *current)
{
    return step(current, -1);
}

} // namespace sst::jucegui::accessibility
