#include "engine/engine.h"

#include <bit>
#include <cmath>
#include <thread>

#include "engine/param-range.h"

// Host automation ramps, the edit ramp, the list of parameters being
// smoothed, and the claim that keeps the main thread's share of the audio
// side's work (catch-up, state save and load) and the audio side off each
// other's toes.

namespace kestrivale::drevani
{

bool Engine::claimForAudio() noexcept
{
    int expected = kOwnerNone;
    return paramStateOwner.compare_exchange_strong(expected, kOwnerAudio, std::memory_order_acquire,
                                                   std::memory_order_relaxed);
}

void Engine::releaseFromAudio() noexcept
{
    paramStateOwner.store(kOwnerNone, std::memory_order_release);
}

Engine::ParamStateClaim::ParamStateClaim(Engine &e) : engine(e)
{
    for (;;)
    {
        int expected = kOwnerNone;
        if (engine.paramStateOwner.compare_exchange_strong(
                expected, kOwnerMain, std::memory_order_acquire, std::memory_order_relaxed))
            return;
        std::this_thread::yield();
    }
}

Engine::ParamStateClaim::~ParamStateClaim()
{
    // Released on every way out: a claim left held would stop the audio
    // side draining its messages for good.
    engine.paramStateOwner.store(kOwnerNone, std::memory_order_release);
}

std::size_t Engine::indexOf(const Param &p) const noexcept
{
    std::size_t i = 0;
    while (i < patch.params.size() && patch.params[i] != &p)
        ++i;
    return i;
}

float Engine::settledValue(const Param &p) const noexcept
{
    if (editLag.active && editLag.dest == &p)
        return editLag.target;
    if (p.lag.active)
        return p.lag.target;
    return p.value;
}

void Engine::restRamp(Param &p, float at) noexcept
{
    p.lag.current = at;
    p.lag.target = at;
    p.lag.step = 0.f;
    p.lag.active = false;
}

void Engine::finishEditRamp()
{
    if (!editLag.active)
        return;
    editLag.current = editLag.target;
    if (editLag.dest != nullptr)
        editLag.dest->value = editLag.target;
    editLag.active = false;
    editLag.dest = nullptr;
}

void Engine::settleRampsClaimed()
{
    finishEditRamp();
    for (Param *p = smoothingHead; p != nullptr; p = p->smoothNext)
    {
        float target = p->lag.target;
        restRamp(*p, target);
        p->value = target;
    }
    clearSmoothingList();
    rampsMayRun = false;
}

void Engine::settleRamps()
{
    ParamStateClaim claim(*this);
    settleRampsClaimed();
}

void Engine::advanceRamps()
{
    // Host automation first: compare, then step. A stepped parameter's ramp
    // runs through fractions but the value takes the whole number the reverb
    // would read from each, so the host never sees a fraction.
    for (Param *p = smoothingHead; p != nullptr;)
    {
        Param *next = p->smoothNext;
        auto &lag = p->lag;
        if (lag.active)
        {
            if (std::fabs(lag.step) > std::fabs(lag.current - lag.target))
            {
                float target = lag.target;
                restRamp(*p, target);
                p->value = target;
                removeFromSmoothingList(*p);
            }
            else
            {
                lag.current += lag.step;
                p->value = p->meta.steppedValue(lag.current);
            }
        }
        else
        {
            p->value = p->meta.steppedValue(lag.current);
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

    if (!claimForAudio())
    {
        parkAutomation(*param, value);
        return;
    }
    applyParkedAutomation();
    applyAutomation(*param, value);
    reportValue(param->meta.id, value);
    releaseFromAudio();
}

void Engine::parkAutomation(const Param &p, float value) noexcept
{
    auto i = indexOf(p);
    if (i >= parkedAutomation.size())
        return;
    parkedAutomation[i].store(kParkedBit | std::bit_cast<std::uint32_t>(value),
                              std::memory_order_release);
    automationParked.store(true, std::memory_order_release);
}

void Engine::applyAutomation(Param &p, float value)
{
    auto &lag = p.lag;
    // A host value that arrives while an edit glides this parameter is the
    // later word: the edit ramp stops where it is and the automation ramp
    // goes on from there, so the value settles where the host put it.
    if (editLag.active && editLag.dest == &p)
    {
        editLag.active = false;
        editLag.dest = nullptr;
        restRamp(p, p.value);
    }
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

void Engine::applyParkedAutomation()
{
    if (!automationParked.exchange(false, std::memory_order_acquire))
        return;
    for (std::size_t i = 0; i < parkedAutomation.size(); ++i)
    {
        auto parked = parkedAutomation[i].exchange(0, std::memory_order_acquire);
        if (parked == 0)
            continue;
        auto value = std::bit_cast<float>(static_cast<std::uint32_t>(parked));
        applyAutomation(*patch.params[i], value);
        reportValue(patch.params[i]->meta.id, value);
    }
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
