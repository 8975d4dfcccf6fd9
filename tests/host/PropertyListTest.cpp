/*
 * Checks the property list reader and writer: values of different kinds survive writing and
 * reading back, malformed text gives no result at all, and a table laid out like the host's is
 * understood. The accessors integer(), date() and dict() return pointers, so a value of the
 * expected kind is needed before one is followed.
 */
#include "host/PropertyList.h"

#include <gtest/gtest.h>

using namespace orbalo;

TEST(PropertyList, RoundTripKeepsEveryValueKind)
{
    PlistDict inner;
    // Too large for 32 bits, as the size of a long movie can be.
    inner["FileSize"] = PlistValue(123456789012LL);
    inner["DateCreated"] = PlistValue(QDateTime(QDate(2018, 1, 29), QTime(0, 30, 0), Qt::UTC));
    PlistValue data;
    // The explicit length and the byte FF show that data is kept as bytes and not passed through
    // text.
    data.value = QByteArray("\x01\x02\xff", 3);
    inner["HashValue"] = data;
    PlistValue real;
    real.value = 2.5;
    inner["Real"] = real;
    PlistDict root;
    root["clip \xC3\xA9.mp4"] = PlistValue(inner);

    auto back = parsePropertyList(serializePropertyList(root));
    ASSERT_TRUE(back.has_value());
    const PlistDict* e = back->at("clip \xC3\xA9.mp4").dict();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(*e->at("FileSize").integer(), 123456789012LL);
    EXPECT_EQ(*e->at("DateCreated").date(), QDateTime(QDate(2018, 1, 29), QTime(0, 30, 0), Qt::UTC));
    EXPECT_EQ(std::get<QByteArray>(e->at("HashValue").value), QByteArray("\x01\x02\xff", 3));
    EXPECT_EQ(std::get<double>(e->at("Real").value), 2.5);
}

TEST(PropertyList, MalformedInputIsRefused)
{
    // These range from text that is no XML to a key without a value, an integer or date that
    // cannot be read, and a dictionary cut short. No part of such a file may be returned, even if
    // an earlier entry was good.
    const char* bad[] = {
        "",
        "not xml at all",
        "<plist version=\"1.0\"><array/></plist>",
        "<plist version=\"1.0\"><dict><key>a</key></dict></plist>",
        "<plist version=\"1.0\"><dict><key>a</key><integer>zz</integer></dict></plist>",
        "<plist version=\"1.0\"><dict><key>a</key><integer>1</integer>",
        "<plist version=\"1.0\"><dict><key>a</key><date>yesterday</date></dict></plist>",
        "<plist version=\"1.0\"><dict><string>a</string><integer>1</integer></dict></plist>",
    };
    for (const char* text : bad)
        EXPECT_FALSE(parsePropertyList(QByteArray(text)).has_value()) << text;
}

TEST(PropertyList, HostWrittenTableReads)
{
    const char* text = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>RIDE0001.MP4</key>
	<dict>
		<key>DateCreated</key>
		<date>2018-01-29T00:30:00Z</date>
		<key>FileSize</key>
		<integer>1048576</integer>
		<key>GPSTrack</key>
		<integer>2048</integer>
		<key>HashValue</key>
		<string>9f86d081884c7d65</string>
	</dict>
</dict>
</plist>
)";
    auto root = parsePropertyList(QByteArray(text));
    ASSERT_TRUE(root.has_value());
    const PlistDict* e = root->at("RIDE0001.MP4").dict();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(*e->at("GPSTrack").integer(), 2048);
    // The Z marks UTC: midnight of that day is 1517184000, plus 1800 for the half hour. Reading it
    // as local time would shift the result.
    EXPECT_EQ(e->at("DateCreated").date()->toSecsSinceEpoch(), 1517185800);
}
