#pragma once

// The plug-in's output events as a host test reads them: short words in
// their order, "b500" (gesture begin), "e500" (gesture end) and "v500=0.250"
// (a value, three decimals). Other events give no word.

#include <string>
#include <vector>

#include <juce_core/juce_core.h>

#include <clap/events.h>

#include "testhost/output-event-list.h"

namespace kestrivale::drevani::uitest
{

inline void appendEventWords(const testhost::OutputEventList &out, std::vector<std::string> &words)
{
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        const auto *h = out.at(i);
        if (h->type == CLAP_EVENT_PARAM_VALUE)
        {
            const auto *v = reinterpret_cast<const clap_event_param_value *>(h);
            words.push_back("v" + std::to_string(v->param_id) + "=" +
                            juce::String(v->value, 3).toStdString());
        }
        else if (h->type == CLAP_EVENT_PARAM_GESTURE_BEGIN ||
                 h->type == CLAP_EVENT_PARAM_GESTURE_END)
        {
            const auto *g = reinterpret_cast<const clap_event_param_gesture *>(h);
            words.push_back((h->type == CLAP_EVENT_PARAM_GESTURE_BEGIN ? "b" : "e") +
                            std::to_string(g->param_id));
        }
    }
}

} // namespace kestrivale::drevani::uitest
