/*
 * Shows a speed as a number and as an indicator picture, over base artwork chosen by theme type
 * and layout. Pictures and geometry are refreshed separately: updateImages picks the pictures,
 * updateThemeLayout places the sublayers and sizes their fonts. setSpeed turns the stored speed
 * and maximum into an indicator frame number, and that number into a picture name. The maximum
 * therefore has to be set before the speed, and the unit text before the layout, which reads its
 * length.
 */
#include "overlay/SpeedMeterLayer.h"

#include "overlay/OverlayArtwork.h"
#include "overlay/OverlayFonts.h"
#include "overlay/OverlayTexts.h"

#include "common/Utility.h"
#include "common/UserDefaults.h"

#include <cmath>
#include <limits>

namespace orbalo {

std::shared_ptr<SpeedMeterLayer> SpeedMeterLayer::getNewLayer()
{
    return std::make_shared<SpeedMeterLayer>(Rect{0, 0, 720, 520});
}

// Builds the sublayers in drawing order, the base artwork first and the texts last. No picture is
// chosen here: the base artwork comes with a theme update, the indicator with that or with
// setSpeed.
SpeedMeterLayer::SpeedMeterLayer(const Rect& frame, bool observeSettings)
    : backgroundMeterLayer_(Layer::layer())
    , meterThemeLayer_(Layer::layer())
    , paramNameLayer_(TextLayer::textLayer())
    , paramValueLayer_(TextLayer::textLayer())
    , paramUnitLayer_(TextLayer::textLayer())
{
    meterThemeLayer_->setMasksToBounds(true);
    paramNameLayer_->setString(OverlayTexts::speedCaption());
    paramNameLayer_->setAlignmentMode(TextAlignment::Left);
    paramNameLayer_->setForegroundColor(captionGrey());
    paramValueLayer_->setString(QStringLiteral("--"));
    paramValueLayer_->setAlignmentMode(TextAlignment::Right);
    paramValueLayer_->setForegroundColor(Qt::white);
    paramUnitLayer_->setString(OverlayTexts::speedUnit(Utility::getcurrentSpeedSetting()));
    paramUnitLayer_->setAlignmentMode(TextAlignment::Left);
    paramUnitLayer_->setForegroundColor(Qt::white);
    for (const auto& text : {paramNameLayer_, paramValueLayer_, paramUnitLayer_}) {
        text->setFontName(QString::fromLatin1(OverlayFonts::kRegular));
        text->setShadowOpacity(kOverlayTextShadowOpacity);
    }
    addSublayer(backgroundMeterLayer_);
    addSublayer(meterThemeLayer_);
    addSublayer(paramNameLayer_);
    addSublayer(paramValueLayer_);
    addSublayer(paramUnitLayer_);
    // Comes after the sublayers are set up, because it runs updateThemeLayout, which places them
    // and measures the unit text.
    setFrame(frame);
    if (observeSettings) {
        // The callback uses this layer, so the observation is held in a member and does not
        // outlast it.
        settingsObservation_ = NotificationCenter::defaultCenter().addObserver(
            kApplySettingNotification, [this](const Notification&) { updateParamUnitString(); });
    }
}

void SpeedMeterLayer::setFrame(const Rect& frame)
{
    // The new frame must be stored first, as updateThemeLayout takes its scale from frame().
    Layer::setFrame(frame);
    updateThemeLayout();
}

QString SpeedMeterLayer::baseImageName(long long type, long long layout)
{
    if (type < 0 || type > 2) {
        return {};
    }
    // Types 0, 1 and 2 become A, B and C: type 1 in the vertical layout gives
    // til_ak_meter_base_B_2st_vertical.png.
    const QChar letter('A' + int(type));
    return layout == kVerticalLayout ? QStringLiteral("til_ak_meter_base_%1_2st_vertical.png").arg(letter)
                                     : QStringLiteral("til_ak_meter_base_%1.png").arg(letter);
}

void SpeedMeterLayer::updateImages()
{
    const QString base = baseImageName(meterThemeType(), themeParamLayout());
    // An unknown type keeps the base picture already shown, whereas an empty indicator name below
    // clears the indicator.
    if (!base.isEmpty()) {
        backgroundMeterLayer_->setContentsNamed(base);
    }
    const QString indicator = getRightImageForMeterSpeed();
    if (indicator.isEmpty()) {
        meterThemeLayer_->clearContents();
    } else {
        meterThemeLayer_->setContentsNamed(indicator);
    }
}

void SpeedMeterLayer::updateThemeType(long long type, long long layout)
{
    // Calls the base class setters rather than this class's own, so that the pictures are chosen
    // once, with both new values in place, and not in between for the new layout with the old
    // type.
    OverlayLayer::setThemeParamLayout(layout);
    OverlayLayer::setMeterThemeType(type);
    updateImages();
}

void SpeedMeterLayer::setMeterThemeType(long long type)
{
    OverlayLayer::setMeterThemeType(type);
    updateImages();
}

void SpeedMeterLayer::setThemeParamLayout(long long layout)
{
    OverlayLayer::setThemeParamLayout(layout);
    updateImages();
}

// Scales the speed to 0..steps and drops the fraction. With a maximum of 40 and 20 steps, a speed
// of 30 gives frame 15, and 50 gives 25, which is cut to 20. The initial speed of -1 ends at frame
// 0.
int SpeedMeterLayer::indicatorFrameFor(float speed, float maxSpeed, int steps)
{
    if (maxSpeed == 0.0f) {
        return 0;
    }
    const float q = speed * static_cast<float>(steps) / maxSpeed;
    // A value that does not fit in 32 bits (or NaN) counts as negative.
    int frame = -1;
    // Casting a float outside the int range is undefined in C++, so the range is tested first; an
    // infinite quotient also stays at -1 and ends as frame 0.
    if (!std::isnan(q) && q > -2147483648.0f && q < 2147483648.0f) {
        frame = static_cast<int>(q);
    }
    if (frame > steps) {
        return steps;
    }
    return frame < 0 ? 0 : frame;
}

int SpeedMeterLayer::indicatorFrame() const
{
    return indicatorFrameFor(speed_, maxSpeed_, OverlayArtwork::indicatorSteps(meterThemeType()));
}

QString SpeedMeterLayer::getRightImageForMeterSpeed() const
{
    return OverlayArtwork::indicatorName(meterThemeType(), indicatorFrame());
}

void SpeedMeterLayer::setSpeed(float speed)
{
    speed_ = speed;
    // A negative speed means no value and shows dashes; NaN fails the comparison too and does the
    // same. 12.34 shows as 12.3.
    paramValueLayer_->setString(speed >= 0 ? QString::asprintf("%.01f", static_cast<double>(speed))
                                           : QStringLiteral("--"));
    const QString indicator = getRightImageForMeterSpeed();
    if (indicator.isEmpty()) {
        meterThemeLayer_->clearContents();
    } else {
        meterThemeLayer_->setContentsNamed(indicator);
    }
    // Has to follow setString, since the box is fitted to the new text. Its right edge stays put,
    // so the number keeps its place beside the unit.
    paramValueLayer_->adjustBoundsToFit();
}

void SpeedMeterLayer::updateParamUnitString()
{
    paramUnitLayer_->setString(OverlayTexts::speedUnit(Utility::getcurrentSpeedSetting()));
}

// Places the sublayers for the current frame, type and layout. It also undoes the fitting done by
// setSpeed, giving the value its full box again; being right-aligned, the number still ends at the
// same edge.
void SpeedMeterLayer::updateThemeLayout()
{
    const Rect f = frame();
    // The numbers below are design units for a width of 500 in the vertical layout and 1920
    // otherwise. A frame 720 wide gives 1.44 or 0.375, so a 60 unit font becomes 86.4 or 22.5.
    const float s = static_cast<float>(themeParamLayout() == kVerticalLayout ? f.width / 500.0 : f.width / 1920.0);
    backgroundMeterLayer_->setFrame({0, 0, f.width, f.height});
    const long long type = meterThemeType();
    // For an unknown type only the background follows the frame; the other sublayers keep their
    // places and fonts.
    if (type < 0 || type > 2) {
        return;
    }
    const qsizetype c = OverlayTexts::text("SPEED_CPT").size();
    // The length is read at layout time: a unit of five or more characters gets a font two units
    // smaller, to suit the same box.
    const qsizetype u = paramUnitLayer_->string().size();
    const float captionBox = captionWidth(c, s);
    const QString regular = QString::fromLatin1(OverlayFonts::kRegular);
    const QString boldItalic = QString::fromLatin1(OverlayFonts::kBoldItalic);
    switch (type) {
    case 0:
        meterThemeLayer_->setFrame({31 * s, 54 * s, 400 * s, 200 * s});
        paramNameLayer_->setFrame({118 * s, 119 * s, captionBox, 30 * s});
        // The right-aligned value ends at 118 + 160 = 278, exactly where the left-aligned unit
        // starts.
        paramValueLayer_->setFrame({118 * s, 48 * s, 160 * s, 70 * s});
        paramValueLayer_->setFontName(boldItalic);
        paramValueLayer_->setFontSize(60 * s);
        paramUnitLayer_->setFrame({278 * s, 51 * s, 105 * s, 47 * s});
        paramUnitLayer_->setFontName(boldItalic);
        paramUnitLayer_->setFontSize((u >= 5 ? 38 : 40) * s);
        break;
    case 1:
        meterThemeLayer_->setFrame({61 * s, 9 * s, 210 * s, 260 * s});
        paramNameLayer_->setFrame({140 * s, 155 * s, captionBox, 30 * s});
        paramValueLayer_->setFrame({140 * s, 72 * s, 174 * s, 80 * s});
        paramValueLayer_->setFontName(regular);
        paramValueLayer_->setFontSize(70 * s);
        paramUnitLayer_->setFrame({314 * s, 79 * s, 105 * s, 36 * s});
        paramUnitLayer_->setFontName(regular);
        paramUnitLayer_->setFontSize((u >= 5 ? 28 : 30) * s);
        break;
    // Only type 2 gets here, as other values have returned above.
    default:
        meterThemeLayer_->setFrame({46 * s, 22 * s, 24 * s, 132 * s});
        paramNameLayer_->setFrame({114 * s, 123 * s, captionBox, 30 * s});
        paramValueLayer_->setFrame({116 * s, 11 * s, 189 * s, 90 * s});
        paramValueLayer_->setFontName(regular);
        paramValueLayer_->setFontSize(80 * s);
        paramUnitLayer_->setFrame({304 * s, 21 * s, 132 * s, 44 * s});
        paramUnitLayer_->setFontName(regular);
        paramUnitLayer_->setFontSize((u >= 5 ? 36 : 38) * s);
        break;
    }
    paramNameLayer_->setFontName(regular);
    paramNameLayer_->setFontSize(24 * s);
    paramNameLayer_->setForegroundColor(captionGrey());
}

std::shared_ptr<SpeedMeterLayer> SpeedMeterLayer::copyLayerToExport() const
{
    // The copy is drawn on the export's own thread: it takes the unit from the
    // export (setSpeedUnit) instead of following the setting notification.
    auto copy = std::make_shared<SpeedMeterLayer>(Rect{0, 0, 720, 520}, false);
    copy->updateThemeType(meterThemeType(), themeParamLayout());
    // Setting the maximum only stores it, so it must precede setSpeed, which picks the indicator
    // from both.
    copy->setMaxSpeed(maxSpeed_);
    copy->setSpeedUnit(speedUnit());
    copy->setSpeed(speed_);
    // Runs last because the unit's font size depends on the unit text copied above.
    copy->updateThemeLayout();
    return copy;
}

} // namespace orbalo
