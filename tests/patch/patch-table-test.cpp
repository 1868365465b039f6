// The eleven parameters as the host and the editor see them: table, host
// order, value and text queries, duplicate registration.

#include <gtest/gtest.h>

#include <clap/ext/params.h>

#include "engine/patch.h"

using kestrivale::drevani::Param;
using kestrivale::drevani::Patch;
namespace ps = sst::plugininfra::patch_support;

namespace
{
struct Row
{
    uint32_t id;
    const char *name;
    const char *group;
    float minVal, maxVal, defaultVal;
    bool stepped;
};

// ids, names, groups, ranges, defaults as the host lists them.
constexpr Row kTable[] = {
    {500, "Mix", "Main", 0.f, 1.f, 0.43f, false},
    {501, "Diffusion Size", "Diffusion", 0.f, 1.f, 0.35f, false},
    {502, "Diffusion Amount", "Diffusion", 0.f, 0.98f, 0.7f, false},
    {503, "Delay Time", "Echo", 0.f, 1.f, 0.02f, false},
    {504, "Recycle", "Echo", 0.f, 0.98f, 0.7f, false},
    {505, "Mod(~)Amp", "Mod", 0.f, 1.f, 0.07f, false},
    {506, "Mod(~)Speed", "Mod", 0.f, 1.f, 0.83f, false},
    {507, "Mod(~)Vary", "Mod", 0.f, 1.f, 0.001f, false},
    {508, "Mod(~)Style", "Mod", 0.f, 1.f, 0.f, true},
    {509, "Seed", "Mod", 0.f, 16777215.f, 0.f, true},
    {510, "Amplitude", "Main", 0.f, 1.f, 1.f, false},
};

// Formats into a buffer of size bytes followed by eight guard characters, and returns nullopt when
// the formatter refuses. It checks that a guard byte beyond size is untouched, and the result
// stops at the first zero byte.
std::optional<std::string> text(const Patch &patch, uint32_t id, double v, uint32_t size = 64)
{
    std::string buf(size + 8, '#');
    if (!ps::patchParamsValueToText(id, v, buf.data(), size, patch))
        return std::nullopt;
    EXPECT_EQ(buf[size + 1], '#') << "wrote past the given size";
    return std::string(buf.c_str());
}

// Starts v at -1 so a result is only taken from a successful call; gives nullopt on refusal.
std::optional<double> parse(const Patch &patch, uint32_t id, const char *t)
{
    double v{-1};
    if (!ps::patchParamsTextToValue(id, t, &v, patch))
        return std::nullopt;
    return v;
}
} // namespace

TEST(PatchTable, FreshPatchHoldsTheElevenParametersInNodeAndHostOrder)
{
    Patch patch;
    EXPECT_FALSE(patch.dirty);
    EXPECT_STREQ(patch.name, "Init");
    // After the four letters of Init, every byte of the fixed name array must be zero, the
    // terminator included.
    for (size_t i = 4; i < sizeof(patch.name); ++i)
        ASSERT_EQ(patch.name[i], 0) << i;

    // The node's own list follows the id order of kTable, checked row by row below.
    auto node = patch.drevaniNode.params();
    ASSERT_EQ(node.size(), std::size(kTable));
    EXPECT_EQ(patch.paramMap.size(), 11u);
    for (size_t i = 0; i < node.size(); ++i)
    {
        const auto &row = kTable[i];
        const auto *p = node[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(p->meta.id, row.id);
        EXPECT_EQ(p->meta.name, row.name);
        EXPECT_EQ(p->meta.groupName, row.group);
        EXPECT_EQ(p->meta.minVal, row.minVal);
        EXPECT_EQ(p->meta.maxVal, row.maxVal);
        EXPECT_EQ(p->meta.defaultVal, row.defaultVal);
        EXPECT_EQ(p->value.load(), row.defaultVal);
        // The flag word as a number: 32 for automatable, or 33 when also stepped. The next check
        // ties these to the CLAP constants.
        EXPECT_EQ(p->meta.flags, row.stepped ? 33u : 32u);
        EXPECT_EQ(p->meta.flags, row.stepped
                                     ? uint64_t(CLAP_PARAM_IS_AUTOMATABLE | CLAP_PARAM_IS_STEPPED)
                                     : uint64_t(CLAP_PARAM_IS_AUTOMATABLE));
        // The id map must point at the node's own object.
        EXPECT_EQ(patch.paramMap.at(row.id), p);
        // A fresh parameter has no smoothing or tempo-sync link, and an inactive lag with rate 1
        // over 1 block.
        EXPECT_EQ(p->smoothNext, nullptr);
        EXPECT_EQ(p->temposyncValue, nullptr);
        EXPECT_FALSE(p->lag.active);
        EXPECT_EQ(p->lag.blocks, 1.f);
        EXPECT_EQ(p->lag.rate, 1.f);
    }
    // Style and Seed are typed INT; Mix stands here for the FLOAT ones.
    EXPECT_EQ(patch.drevaniNode.lfoStyle.meta.type, sst::basic_blocks::params::ParamMetaData::INT);
    EXPECT_EQ(patch.drevaniNode.seed.meta.type, sst::basic_blocks::params::ParamMetaData::INT);
    EXPECT_EQ(patch.drevaniNode.mix.meta.type, sst::basic_blocks::params::ParamMetaData::FLOAT);

    std::vector<uint32_t> hostOrder;
    for (auto *p : patch.params)
        hostOrder.push_back(p->meta.id);
    // The host list moves Amplitude (510) up beside Mix; the rest keep id order.
    EXPECT_EQ(hostOrder,
              (std::vector<uint32_t>{500, 510, 501, 502, 503, 504, 505, 506, 507, 508, 509}));
}

TEST(PatchTable, ValueQueryAnswersKnownIdsOnly)
{
    Patch patch;
    // The stored float is widened to double, so 0.25 reads back exactly while the default compares
    // as double(0.43f), not 0.43.
    patch.drevaniNode.recycle.value = 0.25f;
    double v{-1};
    EXPECT_TRUE(ps::patchParamsValue(504, &v, patch));
    EXPECT_EQ(v, 0.25);
    EXPECT_TRUE(ps::patchParamsValue(500, &v, patch));
    EXPECT_EQ(v, double(0.43f));

    // Zero, the ids just below and above 500 to 510, and the CLAP invalid id: all three queries
    // refuse and leave their outputs untouched.
    for (uint32_t bad : {0u, 499u, 511u, CLAP_INVALID_ID})
    {
        v = -7;
        EXPECT_FALSE(ps::patchParamsValue(bad, &v, patch)) << bad;
        EXPECT_EQ(v, -7) << bad;
        char buf[8] = "keep";
        EXPECT_FALSE(ps::patchParamsValueToText(bad, 0.5, buf, sizeof(buf), patch));
        EXPECT_STREQ(buf, "keep");
        EXPECT_FALSE(ps::patchParamsTextToValue(bad, "0.5", &v, patch));
        EXPECT_EQ(v, -7);
    }
}

// Mix prints as a percent with two decimals, and the other floats with three decimals and a
// trailing blank. Style shows the nearer name (0.6 gives FBM, 0.49 gives Parabol) and refuses
// values outside 0 to 1. Seed rounds to a whole number, 41.6 to 42 and 2.5 up to 3. NaN and 1e30
// get no text.
TEST(PatchTable, ValueTexts)
{
    Patch patch;
    struct Case
    {
        uint32_t id;
        double v;
        std::optional<std::string> expected;
    } const cases[] = {
        {500, 0.43f, "43.00 %"},
        {500, 1.0, "100.00 %"},
        {500, 0.0, "0.00 %"},
        {510, 1.0, "1.000 "},
        {501, 0.35f, "0.350 "},
        {502, 0.98f, "0.980 "},
        {507, 0.001f, "0.001 "},
        {503, 0.0205, "0.021 "},
        {508, 0.0, "Parabol"},
        {508, 1.0, "FBM"},
        {508, 0.6, "FBM"},
        {508, 0.49, "Parabol"},
        {508, 2.0, std::nullopt},
        {508, -1.0, std::nullopt},
        {509, 0.0, "0"},
        {509, 16777215.0, "16777215"},
        {509, 41.6, "42"},
        {509, 2.5, "3"},
        {500, std::nan(""), std::nullopt},
        {509, 1e30, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(text(patch, c.id, c.v), c.expected) << c.id << " at " << c.v;
}

TEST(PatchTable, ValueTextIsCutToTheBuffer)
{
    Patch patch;
    // The text is cut to size - 1 characters plus a terminator: size 4 keeps 43. and size 1 keeps
    // only the terminator.
    EXPECT_EQ(text(patch, 500, 0.43f, 4), "43.");
    EXPECT_EQ(text(patch, 500, 0.43f, 1), "");
    EXPECT_EQ(text(patch, 508, 1.0, 3), "FB");
    EXPECT_EQ(text(patch, 500, 0.43f, 8), "43.00 %");

    char untouched[2] = {'x', 'y'};
    // A zero size is refused without writing a byte.
    EXPECT_FALSE(ps::patchParamsValueToText(500, 0.43, untouched, 0, patch));
    EXPECT_EQ(untouched[0], 'x');
}

// Mix reads as a percent, so 43 and 43.00 % both give 0.43f. Leading blanks and a plus sign pass,
// while anything outside 0 to 100 or not a finite number is refused. Recycle takes plain values up
// to its 0.98 maximum, Seed takes whole numbers up to 16777215, and Style accepts neither its name
// nor a number.
TEST(PatchTable, TypedTextsReadBack)
{
    Patch patch;
    struct Case
    {
        uint32_t id;
        const char *t;
        std::optional<double> expected;
    } const cases[] = {
        {500, "43", double(0.43f)},
        {500, "43.00 %", double(0.43f)},
        {500, "  100", 1.0},
        {500, "+50", 0.5},
        {500, "101", std::nullopt},
        {500, "-1", std::nullopt},
        {500, "abc", std::nullopt},
        {500, "", std::nullopt},
        {500, "nan", std::nullopt},
        {500, "inf", std::nullopt},
        {504, "1.5", std::nullopt},
        {504, "0.98", double(0.98f)},
        {504, "0.5", 0.5},
        {501, "0.350 ", double(0.35f)},
        {509, "12345", 12345.0},
        {509, "16777215", 16777215.0},
        {509, "16777216", std::nullopt},
        {509, "-1", std::nullopt},
        {509, "x", std::nullopt},
        {508, "FBM", std::nullopt},
        {508, "1", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parse(patch, c.id, c.t), c.expected) << c.id << " '" << c.t << "'";
}

TEST(PatchTable, DuplicateIdIsListedButNotMappedAndReported)
{
    Patch patch;
    // A second parameter that reuses Delay Time's id 503.
    Param extra{Patch::unit01(0.5f).withName("Impostor").withGroupName("Main").withID(503)};

    testing::internal::CaptureStderr();
    patch.pushSingleParam(&extra);
    auto err = testing::internal::GetCapturedStderr();

    // The duplicate is still appended to the host list, but the map keeps the first object
    // registered under 503.
    EXPECT_EQ(patch.params.size(), 12u);
    EXPECT_EQ(patch.params.back(), &extra);
    EXPECT_EQ(patch.paramMap.size(), 11u);
    EXPECT_EQ(patch.paramMap.at(503), &patch.drevaniNode.delaySize);

    const std::string file = SST_PATCH_BASE_HEADER;
    EXPECT_EQ(err, file + ":65Duplicate param id 503\n" + file +
                       ":67 - New Param   : 'Impostor'\n" + file +
                       ":69 - Other Param : 'Delay Time'\n");
}
