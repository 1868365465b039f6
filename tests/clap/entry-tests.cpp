// The bundle's front door as a host and clap-wrapper see it: the entry, the
// three factories and the descriptor.

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include <clapwrapper/auv2.h>
#include <clapwrapper/vst3.h>

#include "plugin-fixture.h"

namespace drevani_clap_tests
{
namespace
{

using EntryTest = PluginTest;

// "1.0.0.1a2b3c4": three dot-separated numbers, a dot, lower-case letters and digits.
bool isVersionWithHash(const std::string &v)
{
    // pos walks the string: three runs of digits, each closed by a dot.
    std::size_t pos = 0;
    for (int part = 0; part < 3; ++part)
    {
        const std::size_t start = pos;
        while (pos < v.size() && std::isdigit(static_cast<unsigned char>(v[pos])))
            ++pos;
        // Refuses an empty run, the end of the string or any other character: "1.0" fails at its
        // third part.
        if (pos == start || pos >= v.size() || v[pos] != '.')
            return false;
        ++pos;
    }
    // At least one character must follow the third dot.
    if (pos >= v.size())
        return false;
    // The rest may hold only digits and lower-case letters, so "1a2b3c4" passes and an upper-case
    // letter fails.
    for (; pos < v.size(); ++pos)
        if (!std::isdigit(static_cast<unsigned char>(v[pos])) &&
            !std::islower(static_cast<unsigned char>(v[pos])))
            return false;
    return true;
}

TEST_F(EntryTest, OffersOnePluginWithItsDescriptor)
{
    EXPECT_TRUE(module->entry().init("/any/path"));
    const auto *factory = module->pluginFactory();
    ASSERT_TRUE(factory);
    EXPECT_EQ(factory->get_plugin_count(factory), 1u);
    // Index 1 is past the only plugin.
    EXPECT_EQ(factory->get_plugin_descriptor(factory, 1), nullptr);

    const auto *d = factory->get_plugin_descriptor(factory, 0);
    ASSERT_TRUE(d);
    // A second call returns the same descriptor pointer.
    EXPECT_EQ(d, factory->get_plugin_descriptor(factory, 0));
    EXPECT_EQ(d->clap_version.major, 1u);
    EXPECT_EQ(d->clap_version.minor, 2u);
    EXPECT_EQ(d->clap_version.revision, 6u);
    EXPECT_STREQ(d->id, "org.kestrivale.drevani-reverb");
    EXPECT_STREQ(d->name, "Drevani Reverb");
    EXPECT_STREQ(d->vendor, "Kestrivale");
    EXPECT_TRUE(d->url && std::strlen(d->url) > 0);
    // gtest's STREQ tells null from "", so these must be empty strings, not null.
    EXPECT_STREQ(d->manual_url, "");
    EXPECT_STREQ(d->support_url, "");
    EXPECT_STREQ(d->description,
                 "Drevani Reverb \xE2\x80\x94 stereo diffusion reverb from kestdsp.");
    // Three numbers and the sources' short commit hash, from the build.
    EXPECT_TRUE(isVersionWithHash(d->version)) << d->version;

    std::vector<std::string> features;
    // features ends at a null entry.
    for (const auto *f = d->features; *f; ++f)
        features.emplace_back(*f);
    EXPECT_EQ(features, (std::vector<std::string>{"audio-effect", "stereo", "reverb",
                                                  "Free and Open Source"}));
}

TEST_F(EntryTest, AnswersExactlyTheThreeFactoryIds)
{
    struct Case
    {
        const char *id;
        bool known;
    };
    // Only exact matches count: a trailing space, upper case, a missing "/0" or an empty id are
    // refused.
    for (const auto &c : std::vector<Case>{{"clap.plugin-factory", true},
                                           {"clap.plugin-factory-info-as-auv2.draft0", true},
                                           {"clap.plugin-factory-info-as-vst3/0", true},
                                           {"clap.plugin-factory ", false},
                                           {"CLAP.PLUGIN-FACTORY", false},
                                           {"clap.plugin-factory-info-as-vst3", false},
                                           {"", false}})
        EXPECT_EQ(module->factory(c.id) != nullptr, c.known) << '"' << c.id << '"';
}

TEST_F(EntryTest, InformationFactoriesForTheWrappers)
{
    const auto *auv2 = static_cast<const clap_plugin_factory_as_auv2 *>(
        module->factory(CLAP_PLUGIN_FACTORY_INFO_AUV2));
    ASSERT_TRUE(auv2);
    EXPECT_STREQ(auv2->manufacturer_code, "KtVl");
    EXPECT_STREQ(auv2->manufacturer_name, "Kestrivale");
    clap_plugin_info_as_auv2 info{};
    ASSERT_TRUE(auv2->get_auv2_info(auv2, 0, &info));
    EXPECT_STREQ(info.au_type, "aufx");
    EXPECT_STREQ(info.au_subt, "DvRb");
    // A refused index must leave the zeroed info as it was, which the au_type check shows.
    clap_plugin_info_as_auv2 untouched{};
    EXPECT_FALSE(auv2->get_auv2_info(auv2, 1, &untouched));
    EXPECT_STREQ(untouched.au_type, "");

    const auto *vst3 = static_cast<const clap_plugin_factory_as_vst3 *>(
        module->factory(CLAP_PLUGIN_FACTORY_INFO_VST3));
    ASSERT_TRUE(vst3);
    EXPECT_STREQ(vst3->vendor, "Kestrivale");
    EXPECT_TRUE(vst3->vendor_url && std::strlen(vst3->vendor_url) > 0);
    EXPECT_STREQ(vst3->email_contact, "");
    // The VST3 factory answers with null for both indexes.
    EXPECT_EQ(vst3->get_vst3_info(vst3, 0), nullptr);
    EXPECT_EQ(vst3->get_vst3_info(vst3, 1), nullptr);
}

TEST_F(EntryTest, CreatesOnlyForTheExactId)
{
    Host host;
    const auto *factory = module->pluginFactory();
    // Near misses of the id create nothing.
    for (const char *id : {"org.kestrivale.drevani-reverb ", "ORG.KESTRIVALE.DREVANI-REVERB",
                           "org.kestrivale.drevani", "org.kestrivale.drevani-reverb\ttrailing", ""})
        EXPECT_EQ(factory->create_plugin(factory, host.clap(), id), nullptr) << '"' << id << '"';
    // A null id or a null host is refused too.
    EXPECT_EQ(factory->create_plugin(factory, host.clap(), nullptr), nullptr);
    EXPECT_EQ(factory->create_plugin(factory, nullptr, kPluginId), nullptr);

    // Two hosts get two separate plugin objects, each with the exact id.
    auto a = create(host);
    Host otherHost;
    auto b = create(otherHost);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->plugin(), b->plugin());
    EXPECT_STREQ(a->plugin()->desc->id, kPluginId);
}

TEST_F(EntryTest, EntryMayBeInitialisedAgain)
{
    // Init may be repeated, with a null path or another one.
    EXPECT_TRUE(module->entry().init(nullptr));
    EXPECT_TRUE(module->entry().init("/somewhere/else"));
}

} // namespace
} // namespace drevani_clap_tests
