// The misbehaviour tally on its own: once it holds as many kinds as it can,
// further kinds are counted, not printed, and the summary says how many.

#include <string>

#include <gtest/gtest.h>

#include <clap/helpers/report-tally.hh>

namespace
{
using clap::helpers::ReportTally;

std::string kindNumber(std::size_t i)
{
    return "Host called clap_plugin.check" + std::to_string(i) + "() with a null pointer";
}

TEST(ReportTally, AFullTallyCountsFurtherKindsWithoutPrintingThem)
{
    ReportTally tally;
    for (std::size_t i = 0; i < ReportTally::kKinds; ++i)
        EXPECT_TRUE(tally.firstOf(CLAP_LOG_HOST_MISBEHAVING, kindNumber(i).c_str())) << i;
    // A kind the tally holds is still recognised.
    EXPECT_FALSE(tally.firstOf(CLAP_LOG_HOST_MISBEHAVING, kindNumber(3).c_str()));
    // New kinds, of either severity, find no room: counted, not printed.
    for (std::size_t i = 0; i < 1000; ++i)
        EXPECT_FALSE(
            tally.firstOf(CLAP_LOG_PLUGIN_MISBEHAVING, kindNumber(ReportTally::kKinds + i).c_str()))
            << i;
    EXPECT_FALSE(tally.firstOf(CLAP_LOG_HOST_MISBEHAVING, "another kind"));

    clap_log_severity severity{CLAP_LOG_INFO};
    const auto line = tally.recurrences(severity);
    EXPECT_EQ(severity, CLAP_LOG_HOST_MISBEHAVING);
    EXPECT_EQ(line, "Reported once, then repeated: \"" + kindNumber(3) +
                        "\" 1 more time; 1001 further reports were not printed: all 64 kinds "
                        "the tally keeps were taken");
}

TEST(ReportTally, SeverityIsPartOfTheKind)
{
    ReportTally tally;
    EXPECT_TRUE(tally.firstOf(CLAP_LOG_HOST_MISBEHAVING, "same words"));
    EXPECT_TRUE(tally.firstOf(CLAP_LOG_PLUGIN_MISBEHAVING, "same words"));
    EXPECT_FALSE(tally.firstOf(CLAP_LOG_PLUGIN_MISBEHAVING, "same words"));
    clap_log_severity severity{CLAP_LOG_INFO};
    EXPECT_EQ(tally.recurrences(severity),
              "Reported once, then repeated: \"same words\" 1 more time");
    EXPECT_EQ(severity, CLAP_LOG_PLUGIN_MISBEHAVING);
}

TEST(ReportTally, NothingRecurredSaysNothing)
{
    ReportTally tally;
    EXPECT_TRUE(tally.firstOf(CLAP_LOG_HOST_MISBEHAVING, "once"));
    clap_log_severity severity{CLAP_LOG_INFO};
    EXPECT_TRUE(tally.recurrences(severity).empty());
}

} // namespace
