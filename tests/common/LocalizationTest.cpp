/*
 * Checks the table of interface texts: known keys give their English text and an unknown key comes
 * back as itself. Because a missing key therefore shows up only as odd text on screen, the last
 * test searches the sources for the keys they use and looks each one up.
 */
#include "common/Localization.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <set>

TEST(Localization, KnownKeysHaveEnglishTextsAndUnknownKeysAnswerThemselves)
{
    EXPECT_EQ(ORBLocalizedString("OK_BTN"), "OK");
    EXPECT_EQ(ORBLocalizedStdString("CANCEL_BTN"), "Cancel");
    EXPECT_EQ(ORBLocalizedString("NO_SUCH_KEY_HERE"), "NO_SUCH_KEY_HERE");
    EXPECT_FALSE(ORBHasLocalizedString("NO_SUCH_KEY_HERE"));
}

TEST(Localization, FormatsKeepTheirPlaceholder)
{
    // Callers put a name in place of %@, so a text without it would lose that name.
    EXPECT_TRUE(ORBLocalizedString("SAVE_COMPLETE_TARGET_01").contains("%@"));
    EXPECT_TRUE(ORBLocalizedString("FILE_TARGET_02").contains("%@"));
}

TEST(Localization, EveryKeyUsedInTheSourcesIsInTheTable)
{
    // Keys are written as ORBLocalizedString("KEY") / ORBLocalizedStdString("KEY").
    std::set<std::string> missing;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(testsupport::sourceDir() / "src")) {
        if (!entry.is_regular_file() || (entry.path().extension() != ".cpp" && entry.path().extension() != ".h"))
            continue;
        const std::string text = testsupport::readFile(entry.path());
        // The quote is part of the search text, so calls that pass a variable are not found and
        // their keys are not checked.
        for (const std::string call : {"ORBLocalizedString(\"", "ORBLocalizedStdString(\""}) {
            for (size_t at = text.find(call); at != std::string::npos; at = text.find(call, at + 1)) {
                // The first search text is 20 characters long, so a match at 100 puts the key at
                // 120, up to the next quote.
                const size_t begin = at + call.size();
                const size_t end = text.find('"', begin);
                const std::string key = text.substr(begin, end - begin);
                // Only capitals, digits and underscores count as a key; other text after a match
                // is passed over.
                if (!key.empty() &&
                    key.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") == std::string::npos &&
                    !ORBHasLocalizedString(key.c_str()))
                    missing.insert(key);
            }
        }
    }
    // The set is sorted and free of duplicates, so the message names the alphabetically first
    // missing key.
    EXPECT_TRUE(missing.empty()) << "missing: " << (missing.empty() ? "" : *missing.begin());
}
