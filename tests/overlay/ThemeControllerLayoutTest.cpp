// Frames and visibility of the nine overlays laid out by the theme controller.
#include "OverlayTestSupport.h"

#include "overlay/MeterOverlays.h"

using namespace orbalo;

namespace {

// A picture size and a layout number with the frames expected for them, in picture coordinates
// with y counted from the bottom. Layout 1 is vertical; the other numbers used here, 0 and 3, give
// the band along the bottom edge.
struct LayoutCase {
    const char* name;
    double width, height;
    long long layout;
    // The cases fill these by position, so a change of order here would silently pair frames with
    // the wrong layers.
    Rect meter, average, distance, duration, total;
};

class ThemeControllerLayout : public ::testing::TestWithParam<LayoutCase> { };

// The layout number is loaded first, then the picture rectangle is applied, and the frames are
// read from the layers themselves. The five frames that differ by layout come from the case, while
// the rest are computed from the scale.
TEST_P(ThemeControllerLayout, PlacesTheLayersByLayout)
{
    const LayoutCase& c = GetParam();
    MeterOverlays controller;
    controller.setParentLayer(Layer::layer());
    controller.loadThemeType(0, c.layout);
    controller.updateThemeLayout({0, 0, c.width, c.height}, true);
    expectRect(controller.velocimeterLayer()->frame(), c.meter, 0.01);
    expectRect(controller.averageSpeedLayer()->frame(), c.average, 0.01);
    expectRect(controller.distanceLayer()->frame(), c.distance, 0.01);
    expectRect(controller.durationTimeLayer()->frame(), c.duration, 0.01);
    expectRect(controller.totalTimeLayer()->frame(), c.total, 0.01);
    // Sizes are given for a picture 1920 wide. A width of 960 gives 0.5, and the title then lies
    // at 0, 420 with a size of 600 by 100, the same place in both layouts.
    const double s = c.width / 1920.0;
    expectRect(controller.titleLayer()->frame(), {0, 840 * s, 1200 * s, 200 * s}, 0.01);
    const bool vertical = c.layout == 1;
    // The layouts show date and time through different layers: the vertical one uses two separate
    // plates, the band a single wide one. Showing both sets at once would display the time twice.
    EXPECT_EQ(controller.timeLayer()->isHidden(), !vertical);
    EXPECT_EQ(controller.dateTimeLayer()->isHidden(), !vertical);
    EXPECT_EQ(controller.dateTimeDateTakenLayer()->isHidden(), vertical);
    if (vertical) {
        // These two plates begin the right-hand column, which continues with total time at 270 and
        // duration at 405. Each step is 135, a plate height of 120 plus a gap of 15.
        expectRect(controller.timeLayer()->frame(), {1520 * s, 0, 320 * s, 120 * s}, 0.01);
        expectRect(controller.dateTimeLayer()->frame(), {1520 * s, 135 * s, 320 * s, 120 * s}, 0.01);
    } else {
        // The wide plate lies directly on top of the band's four plates and spans them exactly: it
        // starts at 466 with the total time and ends at 466 + 1280 = 1746, where the distance
        // plate ends.
        expectRect(controller.dateTimeDateTakenLayer()->frame(), {466 * s, 120 * s, 1280 * s, 45 * s}, 0.01);
    }
    EXPECT_EQ(controller.averageSpeedLayer()->paramNameLayer()->foregroundColor(), QColor(179, 179, 179));
}

// In the band the plates follow each other in steps of 320: total time at 466, duration at 786,
// average at 1106, distance at 1426. The pictures 960 wide halve each number, so 466 becomes 233.
// The meter's frame is 1920 wide in the band and 500 in the vertical layout, both 317 high. The
// case names become test name suffixes, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Pictures, ThemeControllerLayout,
                         ::testing::Values(LayoutCase{"band1080",
                                                      1920,
                                                      1080,
                                                      0,
                                                      {0, 0, 1920, 317},
                                                      {1106, 0, 320, 120},
                                                      {1426, 0, 320, 120},
                                                      {786, 0, 320, 120},
                                                      {466, 0, 320, 120}},
                                           LayoutCase{"vertical1080",
                                                      1920,
                                                      1080,
                                                      1,
                                                      {0, 0, 500, 317},
                                                      {0, 467, 320, 120},
                                                      {0, 602, 320, 120},
                                                      {1520, 405, 320, 120},
                                                      {1520, 270, 320, 120}},
                                           LayoutCase{"band540",
                                                      960,
                                                      540,
                                                      3,
                                                      {0, 0, 960, 158.5},
                                                      {553, 0, 160, 60},
                                                      {713, 0, 160, 60},
                                                      {393, 0, 160, 60},
                                                      {233, 0, 160, 60}},
                                           LayoutCase{"vertical540",
                                                      960,
                                                      540,
                                                      1,
                                                      {0, 0, 250, 158.5},
                                                      {0, 233.5, 160, 60},
                                                      {0, 301, 160, 60},
                                                      {760, 202.5, 160, 60},
                                                      {760, 135, 160, 60}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The scale comes from the picture's size and its origin is added afterwards: 466 + 100 = 566 for
// the total time and 840 + 50 = 890 for the title. No parent is set and no theme is loaded, so
// this also shows that laying out works without either and starts with the band.
TEST(ThemeController, OffsetPictureMovesEveryLayer)
{
    MeterOverlays controller;
    controller.updateThemeLayout({100, 50, 1920, 1080}, true);
    expectRect(controller.totalTimeLayer()->frame(), {566, 50, 320, 120});
    expectRect(controller.titleLayer()->frame(), {100, 890, 1200, 200});
}

TEST(ThemeController, WithoutGPSHidesTheSetAndShrinksTheMeter)
{
    MeterOverlays controller;
    // The title gets both its flag and a text first, so that it would be visible if the call
    // without GPS did not hide it.
    controller.titleLayer()->setShowTitle(true);
    controller.titleLayer()->setTitle(QStringLiteral("Ride"));
    controller.updateThemeLayout({0, 0, 1920, 1080}, false);
    for (const auto& layer :
         {controller.averageSpeedLayer(), controller.distanceLayer(), controller.durationTimeLayer(),
          controller.totalTimeLayer(), controller.timeLayer(), controller.dateTimeLayer()}) {
        EXPECT_TRUE(layer->isHidden());
    }
    EXPECT_TRUE(controller.titleLayer()->isHidden());
    // The flag itself is cleared, not just the hidden state. Otherwise the next setTitle would
    // bring the title back on a picture without GPS data.
    EXPECT_FALSE(controller.titleLayer()->showTitle());
    EXPECT_TRUE(controller.dateTimeDateTakenLayer()->isHidden());
    // The meter is taken away by an empty frame, so code that looks at its hidden state alone
    // would miss this.
    expectRect(controller.velocimeterLayer()->frame(), {0, 0, 0, 0});

    // Shown again: the title decides by its text.
    controller.updateThemeLayout({0, 0, 1920, 1080}, true);
    // Nothing was set on the title in between, so the layout call has to bring it back by itself,
    // using the text kept from before.
    EXPECT_FALSE(controller.titleLayer()->isHidden());
    EXPECT_EQ(controller.titleLayer()->textLayer()->foregroundColor(), QColor(Qt::white));
}

TEST(ThemeController, LayersJoinTheParentInDrawingOrderAndTitleGoesOnTop)
{
    MeterOverlays controller;
    auto parent = Layer::layer();
    controller.setParentLayer(parent);
    controller.updateThemeLayout({0, 0, 1920, 1080}, true);
    controller.updateThemeLayout({0, 0, 1920, 1080}, true); // re-adding moves, never duplicates
    // Two layout calls still leave nine sublayers; adding without moving would give 18. The check
    // is an assertion because front and back below need a list that is not empty.
    ASSERT_EQ(parent->sublayers().size(), 9u);
    EXPECT_EQ(parent->sublayers().front(), controller.velocimeterLayer());
    EXPECT_EQ(parent->sublayers().back(), controller.dateTimeDateTakenLayer());
    parent->addSublayer(Layer::layer()); // a player added later
    // Layers later in the list are drawn over earlier ones, so a layer added afterwards would
    // cover the title until this call. The count of ten, nine plus the added one, shows that the
    // title was moved and not added again.
    controller.reorderTitleLayer();
    EXPECT_EQ(parent->sublayers().back(), controller.titleLayer());
    EXPECT_EQ(parent->sublayers().size(), 10u);
}

// One call has to reach every kind of layer: the type picks the artwork, C for 2 and B for 1, and
// the layout decides which backgrounds are hidden.
TEST(ThemeController, LoadThemeAppliesTypeAndLayoutToAllLayers)
{
    MeterOverlays controller;
    EXPECT_TRUE(controller.loadThemeType(2, 1));
    EXPECT_EQ(controller.currentMeterThemeType(), 2);
    EXPECT_EQ(controller.currentThemeParamLayoutDirection(), 1);
    // The meter has separate artwork for the vertical layout, while the title keeps its usual
    // picture and just hides it.
    EXPECT_EQ(controller.velocimeterLayer()->backgroundMeterLayer()->contentsName(),
              QStringLiteral("til_ak_meter_base_C_2st_vertical.png"));
    EXPECT_EQ(controller.titleLayer()->backgroundLayer()->contentsName(), QStringLiteral("til_zentra_title_000_C.png"));
    EXPECT_TRUE(controller.titleLayer()->backgroundLayer()->isHidden());
    EXPECT_TRUE(controller.distanceLayer()->backgroundLayer()->isHidden());
    EXPECT_EQ(controller.dateTimeDateTakenLayer()->themeParamLayout(), 1);
    // Going back to a layout other than 1 must undo the vertical settings, both the meter's
    // artwork and the hidden backgrounds.
    controller.loadThemeType(1, 4);
    EXPECT_FALSE(controller.distanceLayer()->backgroundLayer()->isHidden());
    EXPECT_EQ(controller.velocimeterLayer()->backgroundMeterLayer()->contentsName(),
              QStringLiteral("til_ak_meter_base_B.png"));
}

TEST(ThemeController, StartsWithCaptionsAndInitialValues)
{
    MeterOverlays controller;
    EXPECT_EQ(controller.durationTimeLayer()->parameterValue(), QStringLiteral("00:00:00"));
    // Only the number and the space are checked, which leaves the unit that follows open.
    EXPECT_TRUE(controller.distanceLayer()->parameterValue().startsWith(QStringLiteral("0.0 ")));
    EXPECT_TRUE(controller.averageSpeedLayer()->parameterValue().isEmpty());
    EXPECT_FALSE(controller.averageSpeedLayer()->parameterName().isEmpty());
    // The caption must be a readable text; seeing this identifier would mean that it was never
    // replaced by one.
    EXPECT_NE(controller.averageSpeedLayer()->parameterName(), QStringLiteral("AVERAGE_SPEED_CPT"));
}

} // namespace
