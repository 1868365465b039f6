// The patch's XML state: the exact text written, what the reader accepts,
// refuses, skips and clamps, and the stream reader over awkward streams.

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <locale>
#include <random>

#include "engine/patch.h"
#include "sst/plugininfra/bounded_xml.h"

using kestrivale::drevani::Patch;
namespace ps = sst::plugininfra::patch_support;

namespace
{
// The path stamped on every message the base header's reader prints to stderr.
const std::string kHeader = SST_PATCH_BASE_HEADER;

// The exact bytes a fresh patch writes: host order, six decimals for every value, and the name
// attribute last in the patch element.
const std::string kFreshState =
    "<patch id=\"org.kestrivale.drevani-reverb\" version=\"2\" name=\"Init\"><params>"
    "<p id=\"500\" v=\"0.430000\" /><p id=\"510\" v=\"1.000000\" /><p id=\"501\" v=\"0.350000\" />"
    "<p id=\"502\" v=\"0.700000\" /><p id=\"503\" v=\"0.020000\" /><p id=\"504\" v=\"0.700000\" />"
    "<p id=\"505\" v=\"0.070000\" /><p id=\"506\" v=\"0.830000\" /><p id=\"507\" v=\"0.001000\" />"
    "<p id=\"508\" v=\"0.000000\" /><p id=\"509\" v=\"0.000000\" /></params></patch>";

// Wraps entries in a params element under a patch element. The default attributes carry no name,
// so a read keeps the reset name Init.
std::string
state(const std::string &params,
      const std::string &patchAttrs = "id=\"org.kestrivale.drevani-reverb\" version=\"2\"")
{
    return "<patch " + patchAttrs + "><params>" + params + "</params></patch>";
}

// Sets every value away from its default so a reset shows.
void scramble(Patch &patch)
{
    // Most maxima differ from the defaults (Amplitude's do not), so a reset shows in the values as
    // well as in the dirty flag and the name.
    for (auto *p : patch.params)
        p->value = p->meta.maxVal;
    patch.dirty = true;
    patch.setName("Kept");
}

// Values in host order, for comparing a whole patch before and after a call.
std::vector<float> values(const Patch &patch)
{
    std::vector<float> r;
    for (const auto *p : patch.params)
        r.push_back(p->value);
    return r;
}

// A stream over a byte string: delivers at most `perRead` bytes a call, can
// fail after `failAfter` bytes or claim more than it was asked for.
struct ByteStream
{
    std::string bytes;
    // A default chunk of 1 MiB, enough for any state here in one read.
    size_t perRead{1u << 20};
    // SIZE_MAX means the stream never fails.
    size_t failAfter{SIZE_MAX};
    bool overReport{false};
    size_t pos{0};
    // The stream's context is the address taken at construction, so a copy of the struct still
    // reads through the object it was made from.
    clap_istream stream{this, &ByteStream::read};

    static int64_t read(const clap_istream *s, void *buffer, uint64_t size)
    {
        auto &self = *static_cast<ByteStream *>(s->ctx);
        // Fails once pos reaches failAfter. With 17-byte reads and failAfter 100, reads end at 17,
        // 34, 51, 68, 85 and 102, and the seventh call returns -1. A failAfter of 0 fails on the
        // first call.
        if (self.pos >= self.failAfter)
            return -1;
        // Reports one byte more than was asked, without copying anything.
        if (self.overReport)
            return int64_t(size) + 1;
        // Returns 0 once the bytes are used up, which is how the end of the stream shows.
        auto n = std::min<size_t>({size, self.perRead, self.bytes.size() - self.pos});
        std::memcpy(buffer, self.bytes.data() + self.pos, n);
        self.pos += n;
        return int64_t(n);
    }
};

// The aggregate fills bytes and perRead and leaves the other fields at their defaults.
bool load(Patch &patch, const std::string &bytes, size_t perRead = 1u << 20)
{
    ByteStream s{bytes, perRead};
    return ps::inStreamToPatch(&s.stream, patch);
}
} // namespace

TEST(PatchState, FreshPatchWritesTheExactText)
{
    Patch patch;
    // Compared byte for byte with kFreshState.
    EXPECT_EQ(patch.toState(), kFreshState);
}

TEST(PatchState, WriteReadWriteGivesTheSameBytesAndValues)
{
    Patch a;
    // Values off their defaults, including both stepped parameters at their maxima and Recycle at
    // its top.
    a.drevaniNode.mix.value = 0.123456f;
    a.drevaniNode.seed.value = 16777215.f;
    a.drevaniNode.lfoStyle.value = 1.f;
    a.drevaniNode.recycle.value = 0.98f;
    // A name with both quote kinds, the characters XML escapes and a UTF-8 two-byte sequence, all
    // of which must survive escaping.
    a.setName("Hall \"big\" & <wide> 'one' \xC3\xA9");
    auto text = a.toState();
    // Large values are still written in fixed notation with six decimals, not in exponent form.
    EXPECT_NE(text.find("v=\"16777215.000000\""), std::string::npos);
    EXPECT_NE(text.find("v=\"0.123456\""), std::string::npos);

    Patch b;
    ASSERT_TRUE(b.fromState(text));
    EXPECT_STREQ(b.name, a.name);
    // Reading and writing again gives identical bytes, so nothing is lost or reformatted.
    EXPECT_EQ(b.toState(), text);
    EXPECT_EQ(b.drevaniNode.seed.value.load(), 16777215.f);
    EXPECT_EQ(b.drevaniNode.lfoStyle.value.load(), 1.f);
}

TEST(PatchState, NamesSurviveQuotingAndAreCutTo255Bytes)
{
    const std::string names[] = {"say \"hi\"",    "it's",      "both \" and '",
                                 "a & b < c > d", "tab\there", std::string(255, 'n')};
    for (const auto &n : names)
    {
        Patch a, b;
        a.setName(n);
        ASSERT_TRUE(b.fromState(a.toState())) << n;
        EXPECT_EQ(std::string(b.name), n);
    }

    Patch a, b;
    // setName cuts a 300-byte name to 255 bytes, and the reader does the same for a longer name
    // attribute, with a terminator at index 255.
    a.setName(std::string(300, 'x'));
    EXPECT_EQ(std::strlen(a.name), 255u);
    auto longName = state("", "id=\"org.kestrivale.drevani-reverb\" version=\"2\" name=\"" +
                                  std::string(300, 'y') + "\"");
    ASSERT_TRUE(b.fromState(longName));
    EXPECT_EQ(std::string(b.name), std::string(255, 'y'));
    EXPECT_EQ(b.name[255], 0);
}

TEST(PatchState, ReaderResetsThenAppliesEntriesInAnyOrder)
{
    Patch patch;
    scramble(patch);
    int resets{0};
    // Runs during the read after the reset, and sees dirty cleared and the name back to Init.
    patch.onResetToInit = [&](Patch &p)
    {
        ++resets;
        EXPECT_EQ(&p, &patch);
        EXPECT_FALSE(p.dirty);
        EXPECT_STREQ(p.name, "Init");
    };
    ASSERT_TRUE(
        patch.fromState(state("<p id=\"509\" v=\"77\"/><other/><p id=\"500\" v=\"0.5\"/>")));
    // One reset for the whole read, not one per entry.
    EXPECT_EQ(resets, 1);
    EXPECT_FALSE(patch.dirty);
    EXPECT_STREQ(patch.name, "Init");
    EXPECT_EQ(patch.drevaniNode.seed.value.load(), 77.f);
    EXPECT_EQ(patch.drevaniNode.mix.value.load(), 0.5f);
    // Entries the text leaves out return to their defaults rather than keeping the scrambled
    // maxima.
    EXPECT_EQ(patch.drevaniNode.recycle.value.load(), 0.7f);
    EXPECT_EQ(patch.drevaniNode.amplitude.value.load(), 1.f);
}

// Values outside the range are clamped to it (1.5 to Recycle's 0.98, 1e12 to Seed's 16777215), and
// blanks around a number pass. Text that is not a finite number, a missing attribute, a
// non-numeric id or an id beyond 32 bits is reported once and leaves the default. An id with no
// matching parameter, such as 999 or -1, is skipped without a message.
TEST(PatchState, EntriesAreClampedSkippedOrReported)
{
    struct Case
    {
        std::string entry;
        uint32_t id;
        float expected;
        bool reported;
    } const cases[] = {
        {"<p id=\"504\" v=\"1.5\"/>", 504, 0.98f, false},
        {"<p id=\"504\" v=\"-3\"/>", 504, 0.f, false},
        {"<p id=\"509\" v=\"1e12\"/>", 509, 16777215.f, false},
        {"<p id=\"504\" v=\" 0.25 \"/>", 504, 0.25f, false},
        {"<p id=\"504\" v=\"nan\"/>", 504, 0.7f, true},
        {"<p id=\"504\" v=\"inf\"/>", 504, 0.7f, true},
        {"<p id=\"504\" v=\"-inf\"/>", 504, 0.7f, true},
        {"<p id=\"504\" v=\"1e400\"/>", 504, 0.7f, true},
        {"<p id=\"504\" v=\"0,5\"/>", 504, 0.7f, true},
        {"<p id=\"504\" v=\"\"/>", 504, 0.7f, true},
        {"<p id=\"504\"/>", 504, 0.7f, true},
        {"<p v=\"0.1\"/>", 504, 0.7f, true},
        {"<p id=\"x\" v=\"0.1\"/>", 504, 0.7f, true},
        {"<p id=\"4294967800\" v=\"0.1\"/>", 504, 0.7f, true},
        {"<p id=\"999\" v=\"0.1\"/>", 504, 0.7f, false},
        {"<p id=\"-1\" v=\"0.1\"/>", 504, 0.7f, false},
    };
    for (const auto &c : cases)
    {
        Patch patch;
        testing::internal::CaptureStderr();
        EXPECT_TRUE(patch.fromState(state(c.entry))) << c.entry;
        auto err = testing::internal::GetCapturedStderr();
        // Each case starts from a fresh patch, so 0.7 here means the entry left Recycle at its
        // default.
        EXPECT_EQ(patch.paramMap.at(c.id)->value.load(), c.expected) << c.entry;
        EXPECT_EQ(err, c.reported ? kHeader + ":187 Par missing id or value" : "") << c.entry;
    }
}

// Each refusal prints one message with the base header line that raised it, and the read stops
// before the reset, so the values, the dirty flag and the name keep what scramble set.
TEST(PatchState, RefusedTextsAreReportedAndChangeNothing)
{
    const auto goodParams = std::string("<p id=\"500\" v=\"0.1\"/>");
    struct Case
    {
        std::string text;
        int line;
        const char *message;
    } const cases[] = {
        {"", 137, "No Patch Element"},
        {"not xml at all", 137, "No Patch Element"},
        {"<other/>", 137, "No Patch Element"},
        {"<params/>", 137, "No Patch Element"},
        {state(goodParams, "version=\"2\""), 142, "Wrong ID in patch file"},
        {state(goodParams, "id=\"org.other\" version=\"2\""), 142, "Wrong ID in patch file"},
        {state(goodParams, "id=\"org.kestrivale.drevani-reverb\""), 148, "No Version in Patch"},
        {state(goodParams, "id=\"org.kestrivale.drevani-reverb\" version=\"two\""), 148,
         "No Version in Patch"},
        {state(goodParams, "id=\"org.kestrivale.drevani-reverb\" version=\"2.5\""), 148,
         "No Version in Patch"},
        {"<patch id=\"org.kestrivale.drevani-reverb\" version=\"2\" name=\"New\"/>", 161,
         "No Params Element"},
        {"<patch id=\"org.kestrivale.drevani-reverb\" version=\"2\"><p id=\"500\" "
         "v=\"0.1\"/></patch>",
         161, "No Params Element"},
        {kFreshState.substr(0, kFreshState.size() - 20), 137, "No Patch Element"},
        {kFreshState + "<patch", 137, "No Patch Element"},
    };
    // A missing or non-integer version such as two or 2.5 is refused. Cutting the last 20 bytes,
    // or appending an unclosed patch tag, makes the whole text unparsable, so both report a
    // missing patch element.
    for (const auto &c : cases)
    {
        Patch patch;
        scramble(patch);
        auto before = values(patch);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(patch.fromState(c.text)) << c.text;
        auto err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, kHeader + ":" + std::to_string(c.line) + c.message + "\n") << c.text;
        // Compared against the values taken before the call, so even a partial change fails.
        EXPECT_EQ(values(patch), before) << c.text;
        EXPECT_TRUE(patch.dirty);
        EXPECT_STREQ(patch.name, "Kept");
    }
}

TEST(PatchState, OlderVersionsLoadTheSameWay)
{
    Patch patch;
    // Version 1 is read with the same rules, name included.
    ASSERT_TRUE(
        patch.fromState(state("<p id=\"503\" v=\"0.5\"/>",
                              "id=\"org.kestrivale.drevani-reverb\" version=\"1\" name=\"Old\"")));
    EXPECT_EQ(patch.drevaniNode.delaySize.value.load(), 0.5f);
    EXPECT_STREQ(patch.name, "Old");
}

TEST(PatchState, NumbersIgnoreTheProcessLocale)
{
    // A C++ global locale with a decimal comma and digit grouping...
    struct CommaDecimal : std::numpunct<char>
    {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    // A global C++ locale that writes a decimal comma and groups thousands with dots; the old one
    // is kept for restoring.
    auto oldGlobal = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));

    // ...and, where the system has one, a C locale with a decimal comma.
    std::string oldC = std::setlocale(LC_ALL, nullptr);
    bool haveCommaC{false};
    // Tries a few common comma-decimal C locales and keeps the first that the system both has and
    // reports a comma for.
    for (const auto *name :
         {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8", "de_DE"})
    {
        if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',')
        {
            haveCommaC = true;
            break;
        }
    }

    // Writing, reading, formatting and parsing all happen while the locales are switched; only
    // their results are kept for later.
    Patch a;
    a.drevaniNode.mix.value = 0.5f;
    a.drevaniNode.seed.value = 1234567.f;
    auto text = a.toState();
    Patch b;
    bool loaded = b.fromState(text);
    char display[32]{};
    bool shown = ps::patchParamsValueToText(500, 0.43, display, sizeof(display), a);
    double typed{0};
    bool parsed = ps::patchParamsTextToValue(501, "0.25", &typed, a);

    // Both locales are restored before any check, so a failed check cannot leave them switched for
    // later tests.
    std::setlocale(LC_ALL, oldC.c_str());
    std::locale::global(oldGlobal);

    EXPECT_NE(text.find("v=\"0.500000\""), std::string::npos) << text;
    EXPECT_NE(text.find("v=\"1234567.000000\""), std::string::npos) << text;
    ASSERT_TRUE(loaded);
    EXPECT_EQ(b.toState(), text);
    EXPECT_TRUE(shown);
    EXPECT_STREQ(display, "43.00 %");
    EXPECT_TRUE(parsed);
    EXPECT_EQ(typed, 0.25);
    // Without a comma C locale, the checks above ran under the C++ locale only, and the test is
    // marked skipped once they have run.
    if (!haveCommaC)
        GTEST_SKIP() << "no comma-decimal C locale installed; checked the C++ global locale only";
}

TEST(PatchStream, ReadsWholeStreamsInAnyChunking)
{
    Patch ref;
    ref.drevaniNode.diffusionSize.value = 0.5f;
    ref.setName("Chunky");
    // A zero byte ends the state, so the bytes after it must be ignored.
    auto saved = ref.toState() + std::string(1, '\0') + "trailing bytes after the zero";

    // Chunk sizes from one byte to 1 MiB must all give the same patch.
    for (size_t perRead : {size_t{1}, size_t{17}, size_t{256}, size_t{1} << 20})
    {
        Patch patch;
        EXPECT_TRUE(load(patch, saved, perRead)) << perRead;
        EXPECT_EQ(patch.toState(), ref.toState()) << perRead;
    }

    // Longer than the first buffer: a leading comment forces it to grow.
    Patch big;
    // A 200000-byte comment before the state makes the text far longer than the first buffer; it
    // is read in 97-byte chunks.
    EXPECT_TRUE(load(big, "<!--" + std::string(200000, 'x') + "-->" + ref.toState(), 97));
    EXPECT_EQ(big.toState(), ref.toState());
}

TEST(PatchStream, FailingStreamsChangeNothing)
{
    Patch ref;
    auto saved = ref.toState();

    // Takes the stream by value. Each check scrambles a fresh patch and requires the failed read
    // to leave the values and the name untouched.
    auto check = [&](ByteStream s, const char *what)
    {
        Patch patch;
        scramble(patch);
        auto before = values(patch);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(ps::inStreamToPatch(&s.stream, patch)) << what;
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(values(patch), before) << what;
        EXPECT_STREQ(patch.name, "Kept") << what;
    };
    check(ByteStream{""}, "empty");
    // Reads of 17 bytes that fail once 100 bytes are read, then a stream that fails on its first
    // call.
    check(ByteStream{saved, 17, 100}, "fails part-way");
    check(ByteStream{saved, 17, 0}, "fails at once");
    ByteStream over{saved};
    over.overReport = true;
    check(std::move(over), "claims more than asked");
    // Half a state cannot be parsed, and a leading zero byte ends the text before anything is
    // read.
    check(ByteStream{saved.substr(0, saved.size() / 2)}, "stops early");
    check(ByteStream{std::string("\0", 1) + saved}, "zero first");

    Patch patch;
    // A null stream and a stream without a read function are both refused.
    EXPECT_FALSE(ps::inStreamToPatch(static_cast<const clap_istream *>(nullptr), patch));
    clap_istream noRead{nullptr, nullptr};
    EXPECT_FALSE(ps::inStreamToPatch(&noRead, patch));
}

TEST(PatchStream, HostileBytesNeverCrashTheReader)
{
    Patch ref;
    auto saved = ref.toState();
    // A fixed seed, so a failing round can be repeated.
    std::mt19937 rng(1234);
    // Messages from refused texts are captured and thrown away.
    testing::internal::CaptureStderr();
    for (int round = 0; round < 300; ++round)
    {
        // Random bytes, and the real state with random bytes overwritten.
        std::string bytes(rng() % 2000, '\0');
        for (auto &c : bytes)
            c = char(rng());
        std::string mangled = saved;
        for (int k = 0; k < 4; ++k)
            mangled[rng() % mangled.size()] = char(rng());
        for (const auto *text : {&bytes, &mangled})
        {
            Patch patch;
            load(patch, *text);
            // Whatever the reader takes, every value stays within its range and the name stays
            // terminated.
            for (auto *p : patch.params)
            {
                float v = p->value;
                EXPECT_TRUE(v >= p->meta.minVal && v <= p->meta.maxVal);
            }
            EXPECT_LT(std::strlen(patch.name), sizeof(patch.name));
        }
    }
    // Deep nesting would exhaust the parser's stack; it is refused instead.
    std::string deep;
    // 200000 levels of open tags, 600000 bytes.
    for (int i = 0; i < 200000; ++i)
        deep += "<a>";
    Patch patch;
    scramble(patch);
    // Refused before parsing; the same scrambled patch is reused for the three loads below.
    EXPECT_FALSE(load(patch, deep));
    const std::string head = "<patch id=\"org.kestrivale.drevani-reverb\" version=\"2\"><params>";
    // Just inside what the parser is given: parsed and refused, no crash.
    EXPECT_FALSE(load(patch, head + deep.substr(0, 3 * (sst::plugininfra::xml::maxNesting - 2))));
    // One level over the limit is refused by the measure.
    EXPECT_FALSE(load(patch, head + deep.substr(0, 3 * (sst::plugininfra::xml::maxNesting - 1))));
    EXPECT_FALSE(load(patch, head + deep));
    testing::internal::GetCapturedStderr();
    // The name set by scramble survives every refused load.
    EXPECT_STREQ(patch.name, "Kept");

    // A state (two open levels) inside wrappers up to the limit is let
    // through to the parser; one level more is not.
    std::string wrapped = kFreshState;
    // kFreshState opens two levels, so maxNesting - 2 wrappers bring it exactly to the limit.
    for (size_t i = 0; i + 2 < sst::plugininfra::xml::maxNesting; ++i)
        wrapped = "<w>" + wrapped + "</w>";
    EXPECT_TRUE(
        sst::plugininfra::xml::nestingWithin(wrapped, sst::plugininfra::xml::maxNesting, false));
    EXPECT_FALSE(sst::plugininfra::xml::nestingWithin("<w>" + wrapped + "</w>",
                                                      sst::plugininfra::xml::maxNesting, false));
}

namespace xmlnest = sst::plugininfra::xml;

// Element depth of a parsed tree, empty elements included.
size_t treeDepth(const TiXmlNode *node)
{
    // Counts elements only, so text, comments and declarations add no depth; an element without
    // children counts as 1.
    size_t deepest{0};
    for (const auto *c = node->FirstChild(); c; c = c->NextSibling())
        if (c->ToElement())
            deepest = std::max(deepest, 1 + treeDepth(c));
    return deepest;
}

TEST(XmlNesting, OurFormatsPassAndDepthCountsOnlyOpenElements)
{
    // patch and params are open and the self-closed p entries count nothing, so a limit of 2
    // passes and a limit of 1 fails.
    EXPECT_TRUE(xmlnest::nestingWithin(kFreshState, 2, false));
    EXPECT_FALSE(xmlnest::nestingWithin(kFreshState, 1, false));
    const std::string defaultsFile =
        "<?xml version = \"1.0\" encoding = \"UTF-8\" ?>\n"
        "<!-- User Defaults for DrevaniReverb -->\n<defaults version=\"1\">\n"
        "  <default key=\"zoomLevel\" value=\"150\" type=\"2\"/>\n</defaults>\n";
    // In UTF-8 mode, the declaration and the comment add no depth.
    EXPECT_TRUE(xmlnest::nestingWithin(defaultsFile, 1, true));
    // A name with every character the writer escapes, and UTF-8 text.
    Patch named;
    named.setName("a<b>&\"c'\t\x01 Caf\xC3\xA9");
    EXPECT_TRUE(xmlnest::nestingWithin(named.toState(), 2, true));
}

// Texts that nest deep as the parser reads them while a plain count of tags
// or a reading that ignores the parser's quirks sees little or no nesting.
TEST(XmlNesting, DisguisedDepthIsRefused)
{
    // Concatenates n copies of piece.
    auto repeat = [](const std::string &piece, int n)
    {
        std::string r;
        for (int i = 0; i < n; ++i)
            r += piece;
        return r;
    };
    struct Case
    {
        const char *what;
        std::string text;
    };
    const std::vector<Case> cases{
        {"plain", repeat("<a>", 1000)},
        {"with attributes", repeat("<a b=\"1\" c='/>'>", 1000)},
        {"closers hidden in values", repeat("<a x=\"</a>\">", 1000)},
        {"closers hidden in a reference's span", repeat("<a>&#x</a>x;", 1000)},
        {"closers hidden in a decimal reference's span", repeat("<a>&#</a>#;", 1000)},
        {"closers hidden in comments", repeat("<a><!-- </a> -->", 1000)},
        {"closers hidden in CDATA", repeat("<a><![CDATA[</a>]]>", 1000)},
        {"closers hidden in unknown markup", repeat("<a><!x </a>", 1000)},
        {"closers hidden by a UTF-8 lead byte",
         "<?xml version=\"1.0\"?>" + repeat("<a>\xE0</a>", 1000)},
        {"closers hidden in a declaration's value",
         repeat("<a><?xml x\"y version=\"></a>\"?>", 1000)},
        {"quote hidden in a reference's span", repeat("<a x=\"&#x\"x;\"><b/>", 1000)},
    };
    for (const auto &c : cases)
    {
        // Each text hides its closing tags from a simple reading, and the measure must still see
        // more than maxNesting levels.
        EXPECT_FALSE(xmlnest::nestingWithin(c.text, xmlnest::maxNesting, false)) << c.what;
        // The parser does nest them (a thousand levels still fit this stack).
        TiXmlDocument doc;
        // Parsed from the padded text, as the reader does, to show that the depth is real.
        doc.Parse(xmlnest::paddedForParser(c.text).c_str(), nullptr, TIXML_DEFAULT_ENCODING);
        EXPECT_GE(treeDepth(&doc), 1000u) << c.what;
    }
}

// Random texts from the pieces the parser treats specially: whatever the
// measure lets through never nests deeper in the parser's tree than allowed
// (one more level for an empty element at the bottom).
TEST(XmlNesting, MeasureBoundsTheParsersDepthOnRandomTexts)
{
    const std::vector<std::string> pieces{"<a>",
                                          "<a>",
                                          "<a>",
                                          "<b>",
                                          "<b x=\"1\">",
                                          "</a>",
                                          "</b>",
                                          "<a/>",
                                          "<a x=\"",
                                          "<b y='",
                                          "\"",
                                          "'",
                                          ">",
                                          "/>",
                                          "/",
                                          "&#x1;",
                                          "&#9;",
                                          "&#x",
                                          "x;",
                                          "#;",
                                          ";",
                                          "0",
                                          "f",
                                          "&amp;",
                                          "<!--",
                                          "-->",
                                          "<!-->",
                                          "<![CDATA[",
                                          "]]>",
                                          "<?xml version=\"1.0\"?>",
                                          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                                          "<?xml a\"b version=\"",
                                          "<?x v=\"1\"?>",
                                          "<?",
                                          "?>",
                                          "<!x",
                                          "<!DOCTYPE",
                                          "<1",
                                          "</",
                                          "<",
                                          " ",
                                          "\n",
                                          "t",
                                          "=",
                                          "\xC3\xA9",
                                          "\xE0",
                                          "\xEF\xBB\xBF"};
    // A fixed seed, so every run sees the same texts.
    std::mt19937 rng(20261214);
    // A small limit, so random texts often go over it.
    constexpr size_t limit{4};
    int measured{0};
    for (int round = 0; round < 20000; ++round)
    {
        std::string text;
        // Between 1 and 120 pieces per text.
        auto count = 1 + rng() % 120;
        for (size_t k = 0; k < count; ++k)
            text += pieces[rng() % pieces.size()];
        for (bool utf8 : {false, true})
        {
            // Texts the measure refuses are not parsed; only those it lets through need to stay
            // shallow.
            if (!xmlnest::nestingWithin(text, limit, utf8))
                continue;
            ++measured;
            TiXmlDocument doc;
            // Parsed in the same encoding mode the measure used.
            doc.Parse(xmlnest::paddedForParser(text).c_str(), nullptr,
                      utf8 ? TIXML_ENCODING_UTF8 : TIXML_DEFAULT_ENCODING);
            // The limit plus one for an empty element at the bottom, which the measure does not
            // count as open.
            ASSERT_LE(treeDepth(&doc), limit + 1) << text;
        }
    }
    // Requires more than 1000 accepted texts, so the bound was checked on real cases and not
    // passed vacuously.
    EXPECT_GT(measured, 1000);
}
