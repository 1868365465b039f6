// Hosts that keep the plug-in active but process only while the transport
// plays, or never activate it, and never flush between their calls: a state
// load must show in the host's queries and in the next save at once, and no
// number of loads may fail or be lost.

#include <pthread.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/patch.h"
#include "state-session.h"

namespace
{
using namespace drevani_state_test;

// A session as a reopened project sets it: the values differ from every
// default, the integers included.
const std::string sessionState =
    stateText("Session", {{500, "1"}, {503, "0.25"}, {504, "0.67045"}, {508, "1"}, {509, "4242"}});

struct Expected
{
    uint32_t id;
    float value;
};
const std::vector<Expected> sessionValues{
    {500, 1.f}, {503, 0.25f}, {504, 0.67045f}, {508, 1.f}, {509, 4242.f}};

std::unique_ptr<kestrivale::drevani::Patch> patchOf(const std::string &saved)
{
    auto p = std::make_unique<kestrivale::drevani::Patch>();
    EXPECT_TRUE(p->fromState(saved.substr(0, saved.find('\0'))));
    return p;
}

enum class Life
{
    NeverActivated,
    ActivatedNoProcess,   // Qtractor while stopped
    ProcessingNoProcess,  // started processing, the transport stopped
    ActivatedThenStopped, // processed once, then nothing
};

struct IdleHostCase
{
    const char *name;
    Life life;
};

class IdleHost : public ::testing::TestWithParam<IdleHostCase>
{
  protected:
    void bringTo(StateSession &s, Life life)
    {
        switch (life)
        {
        case Life::NeverActivated:
            break;
        case Life::ActivatedNoProcess:
            ASSERT_TRUE(s.plugin->activate(48000.0));
            break;
        case Life::ProcessingNoProcess:
            s.activateAndStart();
            break;
        case Life::ActivatedThenStopped:
            s.activateAndStart();
            s.process();
            break;
        }
    }
};

TEST_P(IdleHost, ALoadShowsInQueriesAndTheNextSave)
{
    StateSession s;
    bringTo(s, GetParam().life);
    ASSERT_TRUE(s.load(sessionState));
    for (const auto &e : sessionValues)
        EXPECT_EQ(s.value(e.id), e.value) << e.id;

    auto saved = patchOf(s.save());
    EXPECT_STREQ(saved->name, "Session");
    for (const auto &e : sessionValues)
        EXPECT_EQ(static_cast<float>(saved->paramMap.at(e.id)->value), e.value) << e.id;
    // Untouched parameters keep their defaults.
    EXPECT_EQ(static_cast<float>(saved->paramMap.at(510)->value), 1.f);
}

TEST_P(IdleHost, HostValuesAreSavedWhenNoBlockRuns)
{
    StateSession s;
    bringTo(s, GetParam().life);
    // The host's last value before the transport stopped: in a process call
    // while processing, else in a flush. No block runs afterwards.
    th::InputEventList in;
    in.addParamValue(0, 504, 0.25);
    if (s.plugin->isProcessing())
        s.process(in);
    else
    {
        s.events.clear();
        s.plugin->flushParams(in, s.events);
    }
    auto saved = patchOf(s.save());
    EXPECT_EQ(static_cast<float>(saved->paramMap.at(504)->value), 0.25f);
    EXPECT_EQ(s.value(504), 0.25f);
}

TEST_P(IdleHost, EveryLoadIsTakenAndTheLastWins)
{
    StateSession s;
    bringTo(s, GetParam().life);
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(s.load(stateText("L" + std::to_string(i), {{500, std::to_string(i / 200.0)}})))
            << i;
    EXPECT_EQ(s.value(500), static_cast<float>(199 / 200.0));
    EXPECT_STREQ(patchOf(s.save())->name, "L199");
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, IdleHost,
    ::testing::Values(IdleHostCase{"NeverActivated", Life::NeverActivated},
                      IdleHostCase{"ActivatedNoProcess", Life::ActivatedNoProcess},
                      IdleHostCase{"ProcessingNoProcess", Life::ProcessingNoProcess},
                      IdleHostCase{"ActivatedThenStopped", Life::ActivatedThenStopped}),
    [](const auto &info) { return std::string(info.param.name); });

// Qtractor reopening a saved session: activate, load, no playback, save.
TEST(IdleHostSequence, ReopenedSessionSavedBeforePlaying)
{
    StateSession s;
    ASSERT_TRUE(s.plugin->activate(48000.0));
    ASSERT_TRUE(s.load(sessionState));
    auto saved = s.save();
    // The same text a save after one block of playback gives.
    StateSession played;
    ASSERT_TRUE(played.plugin->activate(48000.0));
    ASSERT_TRUE(played.plugin->startProcessing());
    ASSERT_TRUE(played.load(sessionState));
    played.process();
    EXPECT_EQ(saved, played.save());
    EXPECT_NE(saved, defaultState());
}

// Loads on one instance that nothing drains must not touch another's.
TEST(IdleHostSequence, OneInstanceCannotBlockAnothersLoads)
{
    StateSession a;
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(a.load(stateText("A" + std::to_string(i), {})));
    StateSession b;
    ASSERT_TRUE(b.load(sessionState));
    EXPECT_STREQ(patchOf(b.save())->name, "Session");
    EXPECT_STREQ(patchOf(a.save())->name, "A299");
}

// Some hosts restore state on a worker thread with a small stack.
TEST(IdleHostSequence, LoadOnAWorkerThreadWithASmallStack)
{
    StateSession s;
    ASSERT_TRUE(s.plugin->activate(48000.0));
    struct Job
    {
        StateSession *s;
        bool loaded;
    } job{&s, false};
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, 512 * 1024), 0);
    pthread_t worker;
    ASSERT_EQ(pthread_create(
                  &worker, &attr,
                  [](void *arg) -> void *
                  {
                      auto *j = static_cast<Job *>(arg);
                      j->loaded = j->s->load(sessionState);
                      return nullptr;
                  },
                  &job),
              0);
    pthread_join(worker, nullptr);
    pthread_attr_destroy(&attr);
    ASSERT_TRUE(job.loaded);
    for (const auto &e : sessionValues)
        EXPECT_EQ(s.value(e.id), e.value) << e.id;
}
} // namespace
