// The user's settings as one value: a stored cache limit outside the limits
// allowed is taken as the nearest allowed one, by the preview copies and the
// settings alike, and is said to lie outside.
#include "session/UserSettings.h"

#include "common/UserDefaults.h"
#include "previewcopy/PreviewCopySettings.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

using namespace orbalo;

namespace {

// Every test starts with its own store file in a fresh folder. TearDown runs before dir is
// destroyed, so the path is reset while the folder still exists.
class UserSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { UserDefaults::setStoreFileForTesting((dir / "defaults.ini").string()); }
    void TearDown() override { UserDefaults::setStoreFileForTesting(""); }
    testsupport::TempDir dir;
};

} // namespace

TEST_F(UserSettingsTest, ACacheLimitOutsideTheRangeIsTheNearestAllowedOne)
{
    constexpr int64_t GB = kGigabyte;
    struct Case {
        const char* what;
        std::optional<std::string> stored; // as text in the store; none: unset
        int64_t used;
        bool outside;
    };
    // The values are stored as text so that a row can hold more than 64 bits. One byte over 1000
    // GB reads as 1000 GB and counts as outside, while text that is no number reads like an unset
    // limit, 20 GB, and does not.
    const Case cases[] = {
        {"unset", std::nullopt, 20 * GB, false},
        {"within", std::to_string(5 * GB), 5 * GB, false},
        {"the smallest", std::to_string(GB), GB, false},
        {"the largest", std::to_string(1000 * GB), 1000 * GB, false},
        {"one byte more than the largest", std::to_string(1000 * GB + 1), 1000 * GB, true},
        {"two terabytes", std::to_string(2000 * GB), 1000 * GB, true},
        {"the largest 64-bit number", std::to_string(std::numeric_limits<int64_t>::max()), 1000 * GB, true},
        {"more than 64 bits hold", "123456789012345678901234567890", 1000 * GB, true},
        {"written with an exponent", "1e30", 1000 * GB, true},
        {"a hundred bytes", "100", GB, true},
        {"nothing", "0", GB, true},
        {"below nothing", "-5", GB, true},
        {"far below nothing", "-1e30", GB, true},
        {"not a number", "lots", 20 * GB, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All rows share one store, so an unset row has to remove the key or it would read the
        // value of the row before it.
        if (c.stored)
            UserDefaults::setString(kPreviewCopyCacheLimitKey, *c.stored);
        else
            UserDefaults::removeObjectForKey(kPreviewCopyCacheLimitKey);
        EXPECT_EQ(previewCopyCacheLimit(), c.used);
        EXPECT_EQ(usersettings::load().cacheLimitBytes, c.used);
        EXPECT_EQ(usersettings::cacheLimitOutOfRange().has_value(), c.outside);
    }
}

TEST_F(UserSettingsTest, ALimitOutsideTheRangeIsStoredAsTheNearestAllowedOne)
{
    // A braced list needs pairs of one type, hence the int64_t around the zero.
    for (const auto& [given, stored] : {std::pair{int64_t(0), kSmallestPreviewCopyCacheLimit},
                                        std::pair{2000 * kGigabyte, kLargestPreviewCopyCacheLimit},
                                        std::pair{7 * kGigabyte, 7 * kGigabyte}}) {
        SCOPED_TRACE(given);
        usersettings::Values values;
        values.cacheLimitBytes = given;
        usersettings::save(values);
        // This reads the stored number itself. Checking through load() would prove nothing, since
        // it also brings 2000 GB down to 1000 GB and would hide a save that stored the number
        // unchanged.
        EXPECT_EQ(UserDefaults::integerForKey(kPreviewCopyCacheLimitKey), stored);
        EXPECT_FALSE(usersettings::cacheLimitOutOfRange());
    }
}
