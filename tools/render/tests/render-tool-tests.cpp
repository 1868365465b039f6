// The render tool: command line, files, demo signal, and a whole render through the
// test host's fake plug-in.

#include "render/demo-signal.h"
#include "render/render-options.h"
#include "render/render-session.h"
#include "render/wav-file.h"
#include "support/temp-folder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdio>

namespace kestrivale::drevani::render
{
namespace
{

// Expected plug-in path, input, output and number of settings after parsing `args`.
struct ParseCase
{
    std::vector<std::string> args;
    const char *plugin, *in, *out;
    std::size_t params;
};

// Covers three layouts. Two files leave the plug-in path empty. Three files make the first the
// plug-in. Settings and options interleaved with files are still sorted out, with "diffusion
// size=0.5" counted as one setting.
TEST(RenderOptions, PositionalFilesAndSettings)
{
    const ParseCase cases[] = {
        {{"in.wav", "out.wav"}, "", "in.wav", "out.wav", 0},
        {{"My Reverb.clap", "in.wav", "out.wav", "mix=0.6", "503=0.1"},
         "My Reverb.clap",
         "in.wav",
         "out.wav",
         2},
        {{"--plugin", "p.clap", "--block", "7", "in.wav", "diffusion size=0.5", "out.wav"},
         "p.clap",
         "in.wav",
         "out.wav",
         1},
    };
    for (const auto &c : cases)
    {
        std::string error;
        auto o = parseOptions(c.args, error);
        ASSERT_TRUE(o) << error;
        EXPECT_EQ(o->pluginPath, c.plugin);
        EXPECT_EQ(o->inputPath, c.in);
        EXPECT_EQ(o->outputPath, c.out);
        EXPECT_EQ(o->params.size(), c.params);
    }
    // Checks the optional seed, a fractional tail and the float flag in one command line.
    std::string error;
    auto o =
        parseOptions({"--random-blocks", "9", "--tail", "0.5", "--float", "a.wav", "b.wav"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->randomBlockSeed, 9u);
    EXPECT_EQ(o->tailSeconds, 0.5);
    EXPECT_TRUE(o->floatOutput);
}

// Each line must fail with a reason. In order: no files, one file, four files; a block of 0, above
// 65536, or with trailing text; a negative or NaN tail; `--block` with no value; an unknown
// option; settings without a name or without a value; demo mode with an extra file; and the
// plug-in given by `--plugin` and as a first file.
TEST(RenderOptions, RejectsBadCommandLinesWithAReason)
{
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"only.wav"},
        {"a", "b", "c", "d"},
        {"--block", "0", "a.wav", "b.wav"},
        {"--block", "65537", "a.wav", "b.wav"},
        {"--block", "12x", "a.wav", "b.wav"},
        {"--tail", "-1", "a.wav", "b.wav"},
        {"--tail", "nan", "a.wav", "b.wav"},
        {"--block"},
        {"--frobnicate", "a.wav", "b.wav"},
        {"a.wav", "b.wav", "=0.5"},
        {"a.wav", "b.wav", "mix="},
        {"--demo-input", "d.wav", "extra.wav"},
        {"--plugin", "x.clap", "y.clap", "a.wav", "b.wav"},
    };
    for (const auto &args : bad)
    {
        std::string error;
        EXPECT_FALSE(parseOptions(args, error)) << ::testing::PrintToString(args);
        EXPECT_FALSE(error.empty());
    }
}

TEST(RenderOptions, ParameterNamesIgnoreCaseBlanksAndPunctuation)
{
    // Blanks, hyphens and brackets drop out and case folds, so all three spellings compare equal.
    EXPECT_EQ(normaliseParamName("Diffusion Size"), "diffusionsize");
    EXPECT_EQ(normaliseParamName("diffusion-size"), "diffusionsize");
    EXPECT_EQ(normaliseParamName("Mod(~)Amp"), "modamp");
}

// Two calls must give identical samples, since the noise generator restarts from its fixed seed
// each time.
TEST(RenderDemo, IsReproducibleHalfScaleAndEndsInSilence)
{
    const auto a = makeDemoSignal();
    const auto b = makeDemoSignal();
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.right, b.right);
    EXPECT_EQ(a.sampleRate, 48000);
    ASSERT_EQ(a.left.size(), 4u * 48000u);
    float peak = 0;
    for (std::size_t i = 0; i < a.left.size(); ++i)
        peak = std::max({peak, std::fabs(a.left[i]), std::fabs(a.right[i])});
    // Normalisation scales the loudest sample of either channel to exactly 0.5.
    EXPECT_FLOAT_EQ(peak, 0.5f);
    // Starts at 3.5 s (3*48000 + 24000 = 168000). The last pluck begins at 2.0 s and lasts 1.2 s,
    // so the input is silent from 3.2 s on. Only the left channel is checked.
    for (std::size_t i = 3 * 48000 + 24000; i < a.left.size(); ++i)
        ASSERT_EQ(a.left[i], 0.f) << i;
}

class RenderFiles : public ::testing::Test
{
  protected:
    // Builds a path inside the test's temporary folder.
    std::string file(const char *name) const { return (dir.path() / name).string(); }

    drevani_test::TempFolder dir{"drevani-render"};
};

// Float WAV must round-trip these samples exactly, including full scale ±1.
TEST_F(RenderFiles, WavFilesRoundTripAndMonoFeedsBothChannels)
{
    StereoSignal s;
    s.sampleRate = 44100;
    s.left = {0.f, 0.5f, -0.25f, 1.f};
    s.right = {0.125f, -1.f, 0.75f, 0.f};
    std::string error;
    ASSERT_TRUE(writeWavFile(file("f.wav"), s, true, error)) << error;
    StereoSignal back;
    ASSERT_TRUE(readAudioFile(file("f.wav"), back, error)) << error;
    EXPECT_EQ(back.sampleRate, 44100);
    EXPECT_EQ(back.left, s.left);
    EXPECT_EQ(back.right, s.right);

    // A mono file: its one channel feeds both sides.
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE *mono = sf_open(file("mono.wav").c_str(), SFM_WRITE, &info);
    ASSERT_NE(mono, nullptr);
    const float samples[] = {0.25f, -0.5f, 0.75f};
    ASSERT_EQ(sf_writef_float(mono, samples, 3), 3);
    sf_close(mono);
    ASSERT_TRUE(readAudioFile(file("mono.wav"), back, error)) << error;
    EXPECT_EQ(back.fileChannels, 1);
    EXPECT_EQ(back.left, (std::vector<float>{0.25f, -0.5f, 0.75f}));
    EXPECT_EQ(back.right, back.left);

    // The error text must name the missing file.
    EXPECT_FALSE(readAudioFile(file("missing.wav"), back, error));
    EXPECT_NE(error.find("missing.wav"), std::string::npos);
}

// 1000 frames of two ramps, in blocks of 17: 58 full blocks and one of 14. A 0.01 s tail adds 480
// frames, giving 1480. "GAIN" must match by normalised name, and the test expects every input
// sample scaled by exactly 0.5.
TEST_F(RenderFiles, RendersThroughAPluginWithSettingsAndTail)
{
    StereoSignal in;
    in.sampleRate = 48000;
    for (int i = 0; i < 1000; ++i)
    {
        in.left.push_back(float(i % 50) / 50.f);
        in.right.push_back(-float(i % 30) / 30.f);
    }
    std::string error;
    ASSERT_TRUE(writeWavFile(file("in.wav"), in, true, error)) << error;

    RenderOptions o;
    o.pluginPath = DREVANI_FAKE_CLAP_PATH;
    o.inputPath = file("in.wav");
    o.outputPath = file("out.wav");
    o.params = {{"GAIN", "0.5"}};
    o.blockSize = 17;
    o.tailSeconds = 0.01;
    o.floatOutput = true;
    RenderReport report;
    ASSERT_TRUE(renderFile(o, report, error)) << error;
    EXPECT_TRUE(report.faults.empty());
    EXPECT_EQ(report.inputFrames, 1000u);
    EXPECT_EQ(report.outputFrames, 1480u);

    StereoSignal out;
    ASSERT_TRUE(readAudioFile(file("out.wav"), out, error)) << error;
    ASSERT_EQ(out.left.size(), 1480u);
    for (std::size_t i = 0; i < 1000; ++i)
    {
        ASSERT_EQ(out.left[i], in.left[i] * 0.5f) << i;
        ASSERT_EQ(out.right[i], in.right[i] * 0.5f) << i;
    }
    // The test expects the last tail frame to be silent.
    EXPECT_EQ(out.left.back(), 0.f);
}

TEST_F(RenderFiles, RefusesUnknownOrOutOfRangeSettings)
{
    StereoSignal in;
    in.left = in.right = std::vector<float>(64, 0.1f);
    std::string error;
    ASSERT_TRUE(writeWavFile(file("in.wav"), in, false, error)) << error;
    const std::vector<std::pair<ParamSetting, const char *>> cases = {
        {{"volume", "0.5"}, "no parameter named 'volume'"},
        {{"7", "3"}, "takes values from"},
        {{"gain", "nan"}, "takes values from"},
        {{"gain", "loud"}, "is no value for"},
    };
    // One render per bad setting. "nan" parses as a number and fails the range check, while "loud"
    // is neither a number nor text the plug-in reads. `error` is cleared each round, so each
    // search sees only that case's message.
    for (const auto &[setting, expected] : cases)
    {
        RenderOptions o;
        o.pluginPath = DREVANI_FAKE_CLAP_PATH;
        o.inputPath = file("in.wav");
        o.outputPath = file("out.wav");
        o.params = {setting};
        RenderReport report;
        error.clear();
        EXPECT_FALSE(renderFile(o, report, error));
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
}
} // namespace
} // namespace kestrivale::drevani::render
