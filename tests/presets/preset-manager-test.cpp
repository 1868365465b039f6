/*
 * Drives PresetManager against a fresh temporary documents folder per test and a FakeHost. It
 * checks folder creation, the listing of user patches, saves that replace files atomically and
 * keep permission bits, and loads that queue messages on a MainToAudioRing. stateWith builds
 * serialized patch text with a chosen name and mix. drain empties the ring, copying out each
 * patch-name text and handing it back to PatchNamePool.
 */
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "engine/patch.h"
#include "engine/patch-name-pool.h"
#include "presets/preset-manager.h"
#include "support/fake-host.h"
#include "support/file-watch.h"
#include "support/temp-folder.h"

namespace
{
namespace fs = std::filesystem;
using drevani_test::readFile;
using drevani_test::writeFile;
using kestrivale::drevani::MainToAudioMsg;
using kestrivale::drevani::Patch;
using kestrivale::drevani::PatchNamePool;
using kestrivale::drevani::presets::MainToAudioRing;
using kestrivale::drevani::presets::PresetManager;

// Serializes through Patch::toState, so the file text is exactly what a save would write for that
// patch.
std::string stateWith(const std::string &name, float mix)
{
    Patch p;
    p.setName(name);
    p.drevaniNode.mix.value = mix;
    return p.toState();
}

struct Drained
{
    std::vector<MainToAudioMsg> msgs;
    std::vector<std::string> names; // copied at drain time, as the audio side does
};

Drained drain(MainToAudioRing &ring)
{
    Drained d;
    while (auto m = ring.pop())
    {
        // The whole message is kept for inspection; a name text is copied into names before
        // PatchNamePool::release takes it back.
        d.msgs.push_back(*m);
        if (m->type == MainToAudioMsg::kSetPatchName)
        {
            d.names.emplace_back(m->text);
            PatchNamePool::release(m->text);
        }
    }
    return d;
}

// Every test gets its own documents folder.
class PresetManagerTest : public ::testing::Test
{
  protected:
    // Releases any name texts a test left queued, including when its assertions stopped it early.
    void TearDown() override { drain(*ring); }

    // Passing false gives the manager a null clap_host, which the tests below expect to stop both
    // folder creation and loads.
    std::unique_ptr<PresetManager> make(bool withHost = true)
    {
        return std::make_unique<PresetManager>(withHost ? &host.host : nullptr);
    }

    std::vector<std::string> listed(const PresetManager &m)
    {
        std::vector<std::string> out;
        for (const auto &p : m.userPatches)
            out.push_back(p.generic_string());
        return out;
    }

    drevani_test::TempDocuments tmp{"drevani-presets"};
    fs::path docs = tmp.path();
    // The user patch folder the manager is expected to use: Patches inside the temporary product
    // folder.
    fs::path userFolder = tmp.productFolder() / "Patches";
    drevani_test::FakeHost host;
    std::unique_ptr<MainToAudioRing> ring = std::make_unique<MainToAudioRing>();
};

TEST_F(PresetManagerTest, CreatesItsFoldersOnlyWithAHost)
{
    auto without = make(false);
    // Without a host nothing is created on disk, yet the user folder path is still computed.
    EXPECT_FALSE(fs::exists(docs / "Kestrivale"));
    EXPECT_EQ(without->userPatchFolder, userFolder);
    auto with = make(true);
    EXPECT_TRUE(fs::is_directory(userFolder));
    EXPECT_EQ(with->productFolder, docs / "Kestrivale" / "DrevaniReverb");
}

TEST_F(PresetManagerTest, ReportsAFolderItCannotCreate)
{
    // A plain file where the vendor folder belongs makes directory creation fail.
    writeFile(docs / "Kestrivale", "a file where the vendor folder belongs");
    testing::internal::CaptureStdout();
    auto m = make();
    auto out = testing::internal::GetCapturedStdout();
    EXPECT_THAT(out, testing::HasSubstr("Unable to create user dir "));
    // After that failure the folder path is left empty and nothing is listed.
    EXPECT_TRUE(m->userPatchFolder.empty());
    EXPECT_TRUE(m->userPatches.empty());
}

TEST_F(PresetManagerTest, EmptyFactorySetLogsOnceAndLoadsNothing)
{
    testing::internal::CaptureStdout();
    auto m = make();
    auto out = testing::internal::GetCapturedStdout();
    // Exactly one newline means a single log line, which names the resource folder that was
    // searched.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_THAT(out, testing::HasSubstr("resources/factory_patches"));
    EXPECT_TRUE(m->factoryPatchNames.empty());
    EXPECT_TRUE(m->factoryPatches.empty());

    Patch patch;
    patch.drevaniNode.mix.value = 0.9f;
    bool called = false;
    m->onPresetLoaded = [&](const std::string &) { called = true; };
    testing::internal::CaptureStdout();
    // The failed load logs the full path it tried and leaves the patch, the ring and the callback
    // untouched.
    EXPECT_FALSE(m->loadFactoryPreset(patch, *ring, "Rooms", "Hall.drevani"));
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_THAT(out, testing::HasSubstr("resources/factory_patches/Rooms/Hall.drevani"));
    EXPECT_FLOAT_EQ(patch.drevaniNode.mix.value.load(), 0.9f);
    EXPECT_EQ(ring->size(), 0u);
    EXPECT_FALSE(called);
}

TEST_F(PresetManagerTest, ListsUserPatchesInUserOrder)
{
    // Top-level files come first in natural caseless order (A2, a9, a10, b), then files in
    // subfolders. The subfolders appear in byte order, so Sub and Zeta precede alpha because
    // uppercase letters sort before lowercase.
    for (auto n : {"b", "a10", "A2", "a9", "Sub/x", "Zeta/z", "alpha/a", "y.drevani/in"})
        writeFile(userFolder / (std::string(n) + ".drevani"), "x");
    // Only the exact lowercase .drevani extension counts, so x.DREVANI, x.drevani.bak and
    // notes.txt are expected to be skipped. A folder named y.drevani is still descended into.
    writeFile(userFolder / "x.DREVANI", "x");
    writeFile(userFolder / "x.drevani.bak", "x");
    writeFile(userFolder / "notes.txt", "x");
    auto m = make();
    EXPECT_EQ(listed(*m), (std::vector<std::string>{"A2.drevani", "a9.drevani", "a10.drevani",
                                                    "b.drevani", "Sub/x.drevani", "Zeta/z.drevani",
                                                    "alpha/a.drevani", "y.drevani/in.drevani"}));
}

TEST_F(PresetManagerTest, FollowsFolderLinksWithoutLooping)
{
    writeFile(userFolder / "Sub" / "s.drevani", "x");
    // back links Sub to its own parent, forming a cycle. The dangling link carries the patch
    // extension but points nowhere.
    fs::create_directory_symlink(userFolder, userFolder / "Sub" / "back");
    fs::create_directory_symlink("/nonexistent-target", userFolder / "dangling.drevani");
    auto m = make();
    EXPECT_THAT(listed(*m), testing::Contains("Sub/s.drevani"));
    // The bound rules out endless repetition through the cycle while allowing one extra entry,
    // whichever way the walk treats the link.
    EXPECT_LE(m->userPatches.size(), 2u);
}

TEST_F(PresetManagerTest, SavesAtomicallyAndRescans)
{
    auto m = make();
    Patch patch;
    patch.setName("Hall");
    // Saving rescans the folder, so the new file is listed without building a new manager.
    ASSERT_TRUE(m->saveUserPresetDirect(patch, userFolder / "Hall.drevani"));
    EXPECT_EQ(readFile(userFolder / "Hall.drevani"), patch.toState());
    EXPECT_EQ(listed(*m), std::vector<std::string>{"Hall.drevani"});

    // A file without the .drevani extension is still written but stays out of the listing.
    ASSERT_TRUE(m->saveUserPresetDirect(patch, userFolder / "Hall.txt"));
    EXPECT_TRUE(fs::exists(userFolder / "Hall.txt"));
    EXPECT_EQ(listed(*m), std::vector<std::string>{"Hall.drevani"});

    // Replacing keeps nothing of the old, longer content.
    writeFile(userFolder / "Big.drevani", std::string(5000, 'x'));
    ASSERT_TRUE(m->saveUserPresetDirect(patch, userFolder / "Big.drevani"));
    // Comparing the whole file catches any leftover tail of the 5000-byte content past the shorter
    // state.
    EXPECT_EQ(readFile(userFolder / "Big.drevani"), patch.toState());

    // Saving through a link replaces the file it names and keeps the link.
    fs::create_directories(docs / "Elsewhere");
    writeFile(docs / "Elsewhere" / "Real.drevani", "old");
    fs::create_symlink(docs / "Elsewhere" / "Real.drevani", userFolder / "Linked.drevani");
    // The link must survive as a link, not be replaced by a regular file, while its target
    // receives the new state.
    ASSERT_TRUE(m->saveUserPresetDirect(patch, userFolder / "Linked.drevani"));
    EXPECT_TRUE(fs::is_symlink(userFolder / "Linked.drevani"));
    EXPECT_EQ(readFile(docs / "Elsewhere" / "Real.drevani"), patch.toState());

    // A missing folder is not created.
    EXPECT_FALSE(m->saveUserPresetDirect(patch, userFolder / "NoSuch" / "x.drevani"));
    EXPECT_FALSE(fs::exists(userFolder / "NoSuch"));
}

TEST_F(PresetManagerTest, ReplacingKeepsTheFilesPermissionBits)
{
    auto m = make();
    Patch patch;
    // The read-only 0444 mode is expected to save too, so replacement must not depend on the old
    // file being writable.
    for (auto mode : {fs::perms(0600), fs::perms(0640), fs::perms(0444), fs::perms(0755)})
    {
        auto file = userFolder / "Mode.drevani";
        writeFile(file, "old");
        fs::permissions(file, mode, fs::perm_options::replace);
        ASSERT_TRUE(m->saveUserPresetDirect(patch, file));
        EXPECT_EQ(readFile(file), patch.toState());
        // std::oct prints the mode in octal when the check fails.
        EXPECT_EQ(fs::status(file).permissions(), mode) << std::oct << static_cast<unsigned>(mode);
        fs::remove(file);
    }
    // Through a link, the file it names keeps its bits.
    fs::create_directories(docs / "Elsewhere");
    writeFile(docs / "Elsewhere" / "Private.drevani", "old");
    fs::permissions(docs / "Elsewhere" / "Private.drevani", fs::perms(0600),
                    fs::perm_options::replace);
    fs::create_symlink(docs / "Elsewhere" / "Private.drevani", userFolder / "Private.drevani");
    ASSERT_TRUE(m->saveUserPresetDirect(patch, userFolder / "Private.drevani"));
    EXPECT_EQ(fs::status(docs / "Elsewhere" / "Private.drevani").permissions(), fs::perms(0600));
    // A new file gets the mode the umask gives any new file.
    auto mask = ::umask(0);
    ::umask(mask);
    // umask can only be read by setting it, hence the set-and-restore just above. With a mask of
    // 022, the expected mode is 0666 & ~022 = 0644.
    ASSERT_TRUE(m->saveUserPresetDirect(patch, userFolder / "New.drevani"));
    EXPECT_EQ(fs::status(userFolder / "New.drevani").permissions(), fs::perms(0666 & ~mask));

    // The new file is private from its creation on: with no umask to narrow
    // it, a file created wider and narrowed afterwards would show the change.
    writeFile(userFolder / "Mine.drevani", "old");
    fs::permissions(userFolder / "Mine.drevani", fs::perms(0600), fs::perm_options::replace);
    mask = ::umask(0);
    // The watch starts after the old file was written and narrowed, so it records only the events
    // of the save.
    drevani_test::FolderWatch watch(userFolder);
    const bool saved = m->saveUserPresetDirect(patch, userFolder / "Mine.drevani");
    ::umask(mask);
    ASSERT_TRUE(saved);
    const auto seen = watch.take();
    // Expects one creation, the replacement file, and no attribute change. A file created at a
    // wider mode and then narrowed to 0600 would show in attributesChanged, because the zero umask
    // no longer narrows new files.
    EXPECT_EQ(seen.created.size(), 1u);
    EXPECT_TRUE(seen.attributesChanged.empty());
    EXPECT_EQ(fs::status(userFolder / "Mine.drevani").permissions(), fs::perms(0600));
}

TEST_F(PresetManagerTest, AFailedSaveLosesNothing)
{
    auto m = make();
    const auto old = stateWith("Old", 0.25f);
    writeFile(userFolder / "Keep.drevani", old);
    Patch patch;
    // A 300-character name makes the serialized state longer than the 64-byte limit set below.
    patch.setName(std::string(300, 'n'));

    // A write that fails part-way: the process may not grow files past 64
    // bytes, and the state is longer.
    rlimit saved{};
    // The current limits are captured so they can be restored right after the save, before any
    // assertion can return from the test.
    getrlimit(RLIMIT_FSIZE, &saved);
    // With SIGXFSZ ignored, writing past the size limit fails with an error instead of terminating
    // the process.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &small);
    bool ok = m->saveUserPresetDirect(patch, userFolder / "Keep.drevani");
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    // The old content survives, and no temporary file is left in the folder.
    EXPECT_EQ(readFile(userFolder / "Keep.drevani"), old);
    std::vector<std::string> leftovers;
    for (const auto &e : fs::directory_iterator(userFolder))
        leftovers.push_back(e.path().filename().string());
    EXPECT_EQ(leftovers, std::vector<std::string>{"Keep.drevani"});

    // A folder in the file's place cannot be replaced either.
    fs::create_directories(userFolder / "Dir.drevani" / "inner");
    // A directory at the target path makes the save fail, and its contents are kept.
    EXPECT_FALSE(m->saveUserPresetDirect(patch, userFolder / "Dir.drevani"));
    EXPECT_TRUE(fs::is_directory(userFolder / "Dir.drevani" / "inner"));
}

TEST_F(PresetManagerTest, LoadsUserFilesUnderTheirStem)
{
    auto m = make();
    std::vector<std::string> loaded;
    m->onPresetLoaded = [&](const std::string &n) { loaded.push_back(n); };
    writeFile(userFolder / "Hall.drevani", stateWith("Named Inside", 0.5f));
    // Only the last extension is dropped from the name reported, so this file loads as a.b.
    writeFile(userFolder / "a.b.drevani", stateWith("x", 0.75f));

    Patch patch;
    ASSERT_TRUE(m->loadUserPresetDirect(patch, *ring, userFolder / "Hall.drevani"));
    EXPECT_STREQ(patch.name, "Named Inside");
    EXPECT_FLOAT_EQ(patch.drevaniNode.mix.value.load(), 0.5f);
    ASSERT_TRUE(m->loadUserPresetDirect(patch, *ring, userFolder / "a.b.drevani"));
    // Reported names come from the file stem, not from the name stored inside the state (Named
    // Inside).
    EXPECT_EQ(loaded, (std::vector<std::string>{"Hall", "a.b"}));
    EXPECT_EQ(drain(*ring).names, (std::vector<std::string>{"Hall", "a.b"}));
    // Each successful load is expected to call the host's params request_flush exactly once.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"flush", "flush"}));
}

TEST_F(PresetManagerTest, RefusedOrMissingFilesChangeNothing)
{
    auto m = make();
    bool called = false;
    m->onPresetLoaded = [&](const std::string &) { called = true; };
    // Foreign carries a patch id that is not ours; Junk is not parseable text at all.
    writeFile(userFolder / "Foreign.drevani",
              "<patch id=\"other\" version=\"2\"><params/></patch>");
    writeFile(userFolder / "Junk.drevani", std::string("\0\xff<<", 4));

    Patch patch;
    patch.setName("Mine");
    patch.drevaniNode.recycle.value = 0.1f;
    EXPECT_FALSE(m->loadUserPresetDirect(patch, *ring, userFolder / "Foreign.drevani"));
    EXPECT_FALSE(m->loadUserPresetDirect(patch, *ring, userFolder / "Junk.drevani"));
    EXPECT_FALSE(m->loadUserPresetDirect(patch, *ring, userFolder / "Missing.drevani"));
    // A folder passed as the file path must be refused too.
    EXPECT_FALSE(m->loadUserPresetDirect(patch, *ring, userFolder));
    EXPECT_STREQ(patch.name, "Mine");
    EXPECT_FLOAT_EQ(patch.drevaniNode.recycle.value.load(), 0.1f);
    // Refused loads queue nothing and leave the patch exactly as it was.
    EXPECT_EQ(ring->size(), 0u);
    EXPECT_FALSE(called);
}

TEST_F(PresetManagerTest, LoadInitRestoresDefaults)
{
    auto m = make();
    std::vector<std::string> loaded;
    m->onPresetLoaded = [&](const std::string &n) { loaded.push_back(n); };
    Patch patch;
    patch.setName("Changed");
    patch.dirty = true;
    patch.drevaniNode.seed.value = 77.f;
    // The dirty flag and non-default seed set above let the test see that loadInit resets them.
    ASSERT_TRUE(m->loadInit(patch, *ring));
    EXPECT_STREQ(patch.name, "Init");
    EXPECT_FALSE(patch.dirty);
    EXPECT_EQ(patch.drevaniNode.seed.value.load(), 0.f);
    EXPECT_EQ(loaded, std::vector<std::string>{"Init"});
    EXPECT_EQ(drain(*ring).names, std::vector<std::string>{"Init"});
}

TEST_F(PresetManagerTest, LoadsNeedAHost)
{
    auto m = make(false);
    Patch patch;
    // With no host, even loadInit fails and queues nothing.
    EXPECT_FALSE(m->loadInit(patch, *ring));
    EXPECT_EQ(ring->size(), 0u);
}
} // namespace
