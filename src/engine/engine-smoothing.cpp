#include "engine/engine.h"

#include <cmath>

#include "engine/param-range.h"

// Host automation ramps, the edit ramp, the list of parameters being
// smoothed, and the claim that keeps the main thread's state-save fallback
// and the audio side off each other's toes.

namespace kestrivale::drevani
{

bool Engine::claimForAudio() noexcept
{
    int expected = kOwnerNone;
    return paramStateOwner.compare_exchange_strong(expected, kOwnerAudio, std::memory_order_acquire,
                                                   std::memory_order_relaxed);
}

void Engine::releaseFromAudio() noexcept { paramStateOwner.store(kOwnerNone, std::memory_order_release); }

void Engine::advanceRamps()
{
    // Host automation first: compare, then step.
    for (Param *p = smoothingHead; p != nullptr;)
    {
        Param *next = p->smoothNext;
        auto &lag = p->lag;
        if (lag.active)
        {
            if (std::fabs(lag.step) > std::fabs(lag.current - lag.target))
            {
                lag.current = lag.target;
                lag.active = false;
                lag.step = 0.f;
                p->value = lag.target;
                removeFromSmoothingList(*p);
            }
            else
            {
                lag.current += lag.step;
                p->value = lag.current;
            }
        }
        else
        {
            p->value = lag.current;
            removeFromSmoothingList(*p);
        }
        p = next;
    }

    // The edit ramp goes second, so its value stands where both drive one
    // parameter. It writes only while it runs: once ended, automation,
    // state loads and snaps own the value again.
    if (editLag.active)
    {
        editLag.current += editLag.step;
        if (std::fabs(editLag.step) > std::fabs(editLag.current - editLag.target))
        {
            editLag.current = editLag.target;
            editLag.active = false;
        }
        if (editLag.dest != nullptr)
            editLag.dest->value = editLag.current;
        if (!editLag.active)
            editLag.dest = nullptr;
    }

    rampsMayRun = smoothingHead != nullptr || editLag.active;
}

void Engine::handleParamValue(Param *param, std::uint32_t paramId, float value)
{
    if (param == nullptr)
    {
        auto it = patch.paramMap.find(paramId);
        if (it == patch.paramMap.end())
            return;
        param = it->second;
    }
    if (!limitToRange(*param, value))
        return;

    if (claimForAudio())
    {
        applyDeferredAutomation();
        applyAutomation(*param, value);
        releaseFromAudio();
    }
    else if (deferredAutomationCount < kDeferredAutomationSlots)
    {
        deferredAutomation[deferredAutomationCount++] = {param, value};
    }

    AudioToUIMsg msg{};
    msg.type = AudioToUIMsg::kParamValue;
    msg.paramId = paramId;
    msg.value = value;
    report(msg);
}

void Engine::applyAutomation(Param &p, float value)
{
    auto &lag = p.lag;
    // The ramp starts from its own position, which is the value only when
    // nothing else has set the value since the ramp last ran.
    if (value != lag.target)
    {
        lag.target = value;
        lag.step = (value - lag.current) * lag.rate;
        lag.active = true;
    }
    if (!onSmoothingList(p))
        addToSmoothingList(p);
}

void Engine::applyDeferredAutomation()
{
    for (std::size_t i = 0; i < deferredAutomationCount; ++i)
        applyAutomation(*deferredAutomation[i].param, deferredAutomation[i].value);
    deferredAutomationCount = 0;
}
bool Engine::onSmoothingList(const Param &p) const noexcept
{
    return smoothingHead == &p || p.smoothNext != nullptr || p.smoothPrev != nullptr;
}

void Engine::addToSmoothingList(Param &p) noexcept
{
    p.smoothPrev = nullptr;
    p.smoothNext = smoothingHead;
    if (smoothingHead != nullptr)
        smoothingHead->smoothPrev = &p;
    smoothingHead = &p;
    rampsMayRun = true;
}

void Engine::removeFromSmoothingList(Param &p) noexcept
{
    if (p.smoothPrev != nullptr)
        p.smoothPrev->smoothNext = p.smoothNext;
    else if (smoothingHead == &p)
        smoothingHead = p.smoothNext;
    if (p.smoothNext != nullptr)
        p.smoothNext->smoothPrev = p.smoothPrev;
    p.smoothNext = nullptr;
    p.smoothPrev = nullptr;
}

void Engine::clearSmoothingList() noexcept
{
    for (Param *p = smoothingHead; p != nullptr;)
    {
        Param *next = p->smoothNext;
        p->smoothNext = nullptr;
        p->smoothPrev = nullptr;
        p = next;
    }
    smoothingHead = nullptr;
}

} // namespace kestrivale::drevani
