/*
 * Checks the lookup of texts by key, and the table of texts against the program's own sources. A
 * key without a text is no error at run time, since the lookup returns the key itself, so a
 * forgotten entry would only show up on screen. The scan of the sources is there to find it
 * earlier.
 */
#include "common/Localization.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <set>

using namespace orbalo;

TEST(Localization, KnownKeysHaveEnglishTextsAndUnknownKeysAnswerThemselves)
{
    EXPECT_EQ(localizedText("OK_BTN"), "OK");
    EXPECT_EQ(localizedStdText("CANCEL_BTN"), "Cancel");
    EXPECT_EQ(localizedText("NO_SUCH_KEY_HERE"), "NO_SUCH_KEY_HERE");
    EXPECT_FALSE(hasLocalizedText("NO_SUCH_KEY_HERE"));
}

TEST(Localization, FormatsKeepTheirPlaceholder)
{
    EXPECT_TRUE(localizedText("SAVE_COMPLETE_TARGET_01").contains("%@"));
    EXPECT_TRUE(localizedText("FILE_TARGET_02").contains("%@"));
}

TEST(Localization, EveryKeyUsedInTheSourcesIsInTheTable)
{
    // Keys are written as localizedText("KEY") / localizedStdText("KEY").
    std::set<std::string> missing;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(testsupport::sourceDir() / "src")) {
        if (!entry.is_regular_file() || (entry.path().extension() != ".cpp" && entry.path().extension() != ".h"))
            continue;
        const std::string text = testsupport::readFile(entry.path());
        for (const std::string call : {"localizedText(\"", "localizedStdText(\""}) {
            // Goes on one character after each match, so several calls on one line are all found.
            for (size_t at = text.find(call); at != std::string::npos; at = text.find(call, at + 1)) {
                const size_t begin = at + call.size();
                const size_t end = text.find('"', begin);
                const std::string key = text.substr(begin, end - begin);
                // Only literals made wholly of capitals, digits and underscores count as keys;
                // other text after the call is passed over.
                if (!key.empty() &&
                    key.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") == std::string::npos &&
                    !hasLocalizedText(key.c_str()))
                    missing.insert(key);
            }
        }
    }
    // The set is sorted and the message names only its first key, so several runs may be needed to
    // find them all.
    EXPECT_TRUE(missing.empty()) << "missing: " << (missing.empty() ? "" : *missing.begin());
}
