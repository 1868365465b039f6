/*
 * Checks that the vendor and product path nests under the best documents folder. It also checks
 * that setDocumentsFolderOverride redirects both path helpers until it is cleared with nullopt.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "sst/plugininfra/paths.h"

namespace
{
namespace fs = std::filesystem;
namespace paths = sst::plugininfra::paths;

TEST(DocumentsFolder, VendorAndProductLieBelowTheDocumentsFolder)
{
    auto real = paths::bestDocumentsVendorFolderPathFor("Kestrivale", "DrevaniReverb");
    EXPECT_EQ(real.filename(), "DrevaniReverb");
    EXPECT_EQ(real.parent_path().filename(), "Kestrivale");
    EXPECT_EQ(real.parent_path().parent_path(), paths::bestDocumentsFolderPath());
}

TEST(DocumentsFolder, OverrideRedirectsAndRestores)
{
    auto before = paths::bestDocumentsFolderPath();
    paths::setDocumentsFolderOverride(fs::path("/tmp/somewhere"));
    EXPECT_EQ(paths::bestDocumentsVendorFolderPathFor("Kestrivale", "DrevaniReverb"),
              fs::path("/tmp/somewhere/Kestrivale/DrevaniReverb"));
    EXPECT_EQ(paths::bestDocumentsFolderPathFor("P"), fs::path("/tmp/somewhere/P"));
    // Clearing the override must bring back the folder captured before it was set, so later tests
    // in the process see the real documents folder again.
    paths::setDocumentsFolderOverride(std::nullopt);
    EXPECT_EQ(paths::bestDocumentsFolderPath(), before);
}
} // namespace
