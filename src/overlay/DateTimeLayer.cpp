/*
 * Builds the plate from a background layer and two white texts, whose geometry setFrame derives
 * from the plate's height. The constructor ends with setFrame, so a new plate is already laid out.
 * An export copy takes over texts and theme but starts at the default size.
 */
#include "overlay/DateTimeLayer.h"

#include "overlay/OverlayFonts.h"

namespace orbalo {

std::shared_ptr<DateTimeLayer> DateTimeLayer::getNewLayer()
{
    return std::make_shared<DateTimeLayer>(Rect{0, 0, 1200, 50});
}

DateTimeLayer::DateTimeLayer(const Rect& frame)
    : backgroundLayer_(Layer::layer()), dateLayer_(TextLayer::textLayer()), timeLayer_(TextLayer::textLayer())
{
    addSublayer(backgroundLayer_);
    for (const auto& text : {dateLayer_, timeLayer_}) {
        text->setFontName(QString::fromLatin1(OverlayFonts::kRegular));
        text->setFontSize(15);
        text->setAlignmentMode(TextAlignment::Left);
        text->setForegroundColor(Qt::white);
        text->setShadowOpacity(kOverlayTextShadowOpacity);
        addSublayer(text);
    }
    // Replaces the font size of 15 set above; the child layers must exist by now.
    setFrame(frame);
}

void DateTimeLayer::setFrame(const Rect& frame)
{
    Layer::setFrame(frame);
    backgroundLayer_->setFrame({0, 0, frame.width, frame.height});
    // The design height is 50: a plate 45 high gives k = 0.9, so the time starts at 270 and the
    // font size is 30.6.
    const float k = static_cast<float>(frame.height / 50.0);
    dateLayer_->setFrame({20 * k, 8 * k, 260 * k, 29 * k});
    timeLayer_->setFrame({300 * k, 8 * k, 260 * k, 29 * k});
    dateLayer_->setFontSize(34 * k);
    timeLayer_->setFontSize(34 * k);
}

std::shared_ptr<DateTimeLayer> DateTimeLayer::copyLayerToExport() const
{
    auto copy = getNewLayer();
    copy->setDateString(dateString());
    copy->setTimeString(timeString());
    copy->updateThemeType(meterThemeType(), themeParamLayout());
    return copy;
}

} // namespace orbalo
