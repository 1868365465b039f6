// The preset manager over a factory set that holds files (the shipped set is
// empty): this test links the manager with a set of its own.

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/patch.h"
#include "engine/patch-name-pool.h"
#include "presets/preset-manager.h"
#include "support/fake-host.h"
#include "support/temp-folder.h"

namespace
{
using kestrivale::drevani::MainToAudioMsg;
using kestrivale::drevani::Patch;
using kestrivale::drevani::PatchNamePool;
using kestrivale::drevani::presets::MainToAudioRing;
using kestrivale::drevani::presets::PresetManager;

// Each test gets a manager built on the fake host, and every name passed to onPresetLoaded is
// recorded in loaded.
class FactorySet : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        manager = std::make_unique<PresetManager>(&host.host);
        manager->onPresetLoaded = [this](const std::string &n) { loaded.push_back(n); };
    }
    // Drains the ring so any name texts still queued go back to the pool.
    void TearDown() override { names(); }
    std::vector<std::string> names()
    {
        std::vector<std::string> out;
        // Pops every message and keeps only the patch-name ones, copying each text before
        // releasing it.
        while (auto m = ring->pop())
            if (m->type == MainToAudioMsg::kSetPatchName)
            {
                out.emplace_back(m->text);
                PatchNamePool::release(m->text);
            }
        return out;
    }

    // All members are constructed in declaration order before SetUp creates the manager, so the
    // temporary documents folder is in place when the manager starts.
    drevani_test::TempDocuments docs{"drevani-factory"};
    drevani_test::FakeHost host;
    std::unique_ptr<MainToAudioRing> ring = std::make_unique<MainToAudioRing>();
    std::unique_ptr<PresetManager> manager;
    std::vector<std::string> loaded;
};

TEST_F(FactorySet, ListsCategoriesInByteOrderAndNamesNaturally)
{
    using Names = std::vector<std::string>;
    // There are two categories. Within Rooms the order is natural and caseless: A2 precedes a10
    // because 2 < 10, and a10 precedes Broken because a sorts before b regardless of case.
    EXPECT_EQ(manager->factoryPatchNames.size(), 2u);
    EXPECT_EQ(manager->factoryPatchNames["Plates"], Names{"Bright.drevani"});
    EXPECT_EQ(manager->factoryPatchNames["Rooms"],
              (Names{"A2.drevani", "a10.drevani", "Broken.drevani", "Hall.drevani"}));
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    // factoryPatches flattens the map into (category, name) pairs in the same order.
    EXPECT_EQ(manager->factoryPatches, (Pairs{{"Plates", "Bright.drevani"},
                                              {"Rooms", "A2.drevani"},
                                              {"Rooms", "a10.drevani"},
                                              {"Rooms", "Broken.drevani"},
                                              {"Rooms", "Hall.drevani"}}));
}

TEST_F(FactorySet, LoadsAFactoryPatchUnderItsFileName)
{
    Patch patch;
    ASSERT_TRUE(manager->loadFactoryPreset(patch, *ring, "Rooms", "Hall.drevani"));
    // The patch takes the name stored inside the file, while the ring and onPresetLoaded receive
    // the file stem Hall.
    EXPECT_STREQ(patch.name, "Hall inside");
    EXPECT_FLOAT_EQ(patch.drevaniNode.mix.value.load(), 0.25f);
    EXPECT_EQ(names(), std::vector<std::string>{"Hall"});
    EXPECT_EQ(loaded, std::vector<std::string>{"Hall"});
}

TEST_F(FactorySet, RefusesWhatItDoesNotList)
{
    Patch patch;
    // Held by the set but not a listed pair: read, not queued.
    EXPECT_FALSE(manager->loadFactoryPreset(patch, *ring, "", "loose.drevani"));
    // Not in the set at all, and a file that is no patch of ours.
    testing::internal::CaptureStdout();
    // A file absent from the set is expected to print a message to stdout.
    EXPECT_FALSE(manager->loadFactoryPreset(patch, *ring, "Rooms", "None.drevani"));
    EXPECT_FALSE(testing::internal::GetCapturedStdout().empty());
    patch.setName("Kept");
    // Broken.drevani is listed but refused, and the patch keeps the name set just before.
    EXPECT_FALSE(manager->loadFactoryPreset(patch, *ring, "Rooms", "Broken.drevani"));
    EXPECT_STREQ(patch.name, "Kept");
    EXPECT_TRUE(names().empty());
    EXPECT_TRUE(loaded.empty());
}
} // namespace
