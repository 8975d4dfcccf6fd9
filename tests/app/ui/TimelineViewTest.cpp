// The timeline's geometry and hit testing at two widths, its looks and tool
// tips, and the timecode fields of the segment panel.
#include "app/segments/TimecodeField.h"
#include "app/timeline/TimelineGeometry.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace orbalo;

using namespace timelinegeometry;

namespace {

Segment slow(double start, double end)
{
    return Segment::speed({start, end}, {0.5f, "x1/2"});
}

} // namespace

TEST(TimelineGeometry, PositionsAndFramesFollowTheWidth)
{
    struct Case {
        double width;
        double pos30;    // x of 30 s on a 60 s timeline
        double body3045; // the body of 30 s to 45 s: from pos(30) + 8, 15 s wide
        double ruler155; // the time a press on the ruler at x 155 stands for
    };
    const Case cases[] = {{615, 300, 150, 15}, {1015, 500, 250, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const Frame f{c.width, kHeight, 60};
        EXPECT_DOUBLE_EQ(pos(f, 30), c.pos30);
        EXPECT_EQ(bodyRect(f, {30, 45}), (Rect{c.pos30 + 8, 6, c.body3045, 23}));
        EXPECT_EQ(startBarRect(f, {30, 45}), (Rect{c.pos30, 6, 8, 23}));
        EXPECT_EQ(endBarRect(f, {30, 45}), (Rect{c.pos30 + c.body3045 + 8, 6, 8, 23}));
        EXPECT_DOUBLE_EQ(rulerTime(f, 155), c.ruler155);
        // The marker stays on the timeline.
        EXPECT_DOUBLE_EQ(rulerTime(f, c.width + 100), 60);
        EXPECT_DOUBLE_EQ(rulerTime(f, 0), 0);
        EXPECT_EQ(playedRect(f, 30), (Rect{8, 29, c.pos30, 14}));
        EXPECT_DOUBLE_EQ(unplayedRect(f, 30).maxX(), c.width - 7);
        // The bands of a reverse segment, first pass at the top.
        EXPECT_EQ(bandRect(f, {30, 45}, Segment::kForwardPass).y, 22);
        EXPECT_EQ(bandRect(f, {30, 45}, Segment::kBackwardPass).y, 14);
        EXPECT_EQ(bandRect(f, {30, 45}, Segment::kForwardAgainPass).y, 6);
        // Their labels side by side, each in its third of the band.
        const double third = c.body3045 / 3;
        EXPECT_EQ(passLabelRect(f, {30, 45}, Segment::kForwardPass), (Rect{c.pos30 + 8, 22, third, 7}));
        EXPECT_EQ(passLabelRect(f, {30, 45}, Segment::kBackwardPass), (Rect{c.pos30 + 8 + third, 14, third, 7}));
        EXPECT_EQ(passLabelRect(f, {30, 45}, Segment::kForwardAgainPass), (Rect{c.pos30 + 8 + 2 * third, 6, third, 7}));
    }
    // A segment narrower than a point is still drawn one wide.
    EXPECT_DOUBLE_EQ(bodyRect(Frame{615, kHeight, 60}, {30, 30.01}).width, 1);
}

TEST(TimelineGeometry, ATimelineOfNoLengthDrawsAndHitsNothing)
{
    for (const Frame& f : {Frame{615, kHeight, 0}, Frame{615, kHeight, -1}, Frame{10, kHeight, 60},
                           Frame{615, kHeight, std::numeric_limits<double>::infinity()}}) {
        EXPECT_FALSE(f.drawable());
        EXPECT_DOUBLE_EQ(pos(f, 30), 0);
        EXPECT_DOUBLE_EQ(rulerTime(f, 155), 0);
        EXPECT_DOUBLE_EQ(timeForDistance(f, 50), 0);
        EXPECT_EQ(hitTest(f, {slow(0, 1)}, 0, 0, {20, 15}).kind, Hit::Kind::None);
    }
}

TEST(TimelineGeometry, APointHitsTheBarsOfTheCurrentSegmentTheBodiesPassesMarkerAndRuler)
{
    using K = Hit::Kind;
    const std::vector<Segment> segments{slow(30, 45), Segment::reverse({50, 55})};
    struct Case {
        Point at615; // on a 615 wide view; the same place is tested at 1015 (x scaled)
        Hit hit;
    };
    const Case cases[] = {
        {{400, 15}, {K::Body, 0}},
        {{308, 6}, {K::Body, 0}},              // the body's bottom left corner
        {{400, 5.5}, {K::None, std::nullopt}}, // just under the bar
        {{400, 28.5}, {K::Body, 0}},           // just under the ruler
        {{303, 15}, {K::None, std::nullopt}},  // where the drag bar of a segment not current would be
        {{503, 15}, {K::StartBar, 1}},
        {{561, 15}, {K::EndBar, 1}},
        {{530, 25}, {K::Band, 1, Segment::kForwardPass}},
        {{530, 18}, {K::Band, 1, Segment::kBackwardPass}},
        {{530, 8}, {K::Band, 1, Segment::kForwardAgainPass}},
        {{200, 36}, {K::Ruler, std::nullopt}},
        {{610, 36}, {K::None, std::nullopt}}, // right of the ruler
        {{5, 36}, {K::Marker, std::nullopt}}, // the marker at 0
        {{200, 2}, {K::None, std::nullopt}},
    };
    for (double width : {615.0, 1015.0}) {
        const Frame f{width, kHeight, 60};
        for (const Case& c : cases) {
            // Points on segments keep their time; points near the ends keep their distance to them.
            Point p = c.at615;
            if (c.hit.kind != K::Marker && c.hit.kind != K::None)
                p.x = (p.x - 8) / 600 * (width - 15) + 8;
            if (c.hit.kind == K::StartBar)
                p.x = pos(f, 50) + 3;
            if (c.hit.kind == K::EndBar)
                p.x = pos(f, 55) + 11;
            if (c.at615.x == 610)
                p.x = width - 5;
            if (c.at615.x == 303)
                p.x = pos(f, 30) + 3;
            SCOPED_TRACE(std::to_string(width) + ": " + std::to_string(p.x) + ", " + std::to_string(p.y));
            EXPECT_EQ(hitTest(f, segments, 1, 0, p), c.hit);
        }
    }
}

TEST(TimelineGeometry, ToolTipsAndLooksFollowTheRateAndThePass)
{
    using K = Hit::Kind;
    std::vector<Segment> segments{Segment::speed({1, 2}, {4.0f, "x4"}), Segment::reverse({3, 4})};
    segments[1].passes[2] = {8.0f, "x8"};
    EXPECT_EQ(toolTipFor({K::Body, 0}, segments), "x4");
    EXPECT_EQ(toolTipFor({K::Band, 1, Segment::kForwardPass}, segments), "x1");
    EXPECT_EQ(toolTipFor({K::Band, 1, Segment::kBackwardPass}, segments), "x1/2");
    EXPECT_EQ(toolTipFor({K::Band, 1, Segment::kForwardAgainPass}, segments), "x8");
    EXPECT_EQ(toolTipFor({K::StartBar, 1}, segments), "");
    EXPECT_EQ(toolTipFor({K::Ruler, std::nullopt}, segments), "");

    // Hover lightens what the pointer is over, on any segment.
    SegmentLook look = lookOf(segments, 0, 1, Segment::kForwardPass, {K::Body, 0}, {});
    EXPECT_FALSE(look.selected);
    EXPECT_EQ(look.body, Shade::Hover);
    look = lookOf(segments, 1, 1, Segment::kForwardPass, {K::Band, 1, Segment::kForwardAgainPass}, {});
    EXPECT_TRUE(look.selected);
    EXPECT_EQ(look.bands[2], Shade::Hover);
    EXPECT_EQ(look.bands[0], Shade::Press); // the chosen pass
    EXPECT_EQ(look.bands[1], Shade::Normal);
    // A press shows on the current segment only, and stays until the next press.
    look = lookOf(segments, 1, 1, Segment::kBackwardPass, {}, {K::EndBar, 1});
    EXPECT_EQ(look.endBar, Shade::Press);
    EXPECT_EQ(look.bands[1], Shade::Press);
    EXPECT_EQ(look.bands[0], Shade::Normal);
    look = lookOf(segments, 0, 1, Segment::kForwardPass, {K::StartBar, 1}, {K::Body, 0});
    EXPECT_EQ(look.body, Shade::Normal);
    EXPECT_EQ(look.startBar, Shade::Normal);
}

TEST(TimecodeField, ATypedPartIsReportedOnceOrTheTimeShownAgain)
{
    TimecodeField field(QStringLiteral("In Point"));
    QSignalSpy entered(&field, &TimecodeField::entered);
    field.setValue({0, 5, 0, 0});
    EXPECT_EQ(field.text(), "00:05:00:00");
    // Disabled, the parts take no typing.
    EXPECT_FALSE(field.part(timecode::Part::Minutes)->isEnabled());
    field.setEditable(true);
    QLineEdit* minutes = field.part(timecode::Part::Minutes);
    ASSERT_TRUE(minutes->isEnabled());
    EXPECT_EQ(minutes->accessibleName(), "In Point Minutes");

    minutes->setText(QStringLiteral("7"));
    emit minutes->editingFinished();
    emit minutes->editingFinished(); // Return, then the focus leaving: one entry
    ASSERT_EQ(entered.count(), 1);
    EXPECT_EQ(entered.at(0).at(0).value<Timecode>(), (Timecode{0, 7, 0, 0}));
    EXPECT_EQ(field.text(), "00:07:00:00");

    for (const char* refused : {"60", "abc", "123", "7"}) {
        SCOPED_TRACE(refused);
        minutes->setText(QString::fromLatin1(refused));
        emit minutes->editingFinished();
        EXPECT_EQ(field.text(), "00:07:00:00");
    }
    QLineEdit* frames = field.part(timecode::Part::Frame);
    frames->setText(QStringLiteral("30"));
    emit frames->editingFinished();
    EXPECT_EQ(field.text(), "00:07:00:00");
    EXPECT_EQ(entered.count(), 1);
}
