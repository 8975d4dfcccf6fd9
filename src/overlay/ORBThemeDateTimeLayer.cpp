/*
 * Builds a plate of two white texts over a background layer and rescales them whenever the frame
 * is set. The constructor creates and styles the sublayers first and calls setFrame last, because
 * setFrame positions them and replaces the initial font size of 15.
 */
#include "overlay/ORBThemeDateTimeLayer.h"

#include "overlay/ORBOverlayFonts.h"

std::shared_ptr<ORBThemeDateTimeLayer> ORBThemeDateTimeLayer::getNewLayer()
{
    return std::make_shared<ORBThemeDateTimeLayer>(ORBRect{0, 0, 1200, 50});
}

ORBThemeDateTimeLayer::ORBThemeDateTimeLayer(const ORBRect& frame)
    : backgroundLayer_(ORBLayer::layer()), dateLayer_(ORBTextLayer::textLayer()), timeLayer_(ORBTextLayer::textLayer())
{
    addSublayer(backgroundLayer_);
    for (const auto& text : {dateLayer_, timeLayer_}) {
        text->setFontName(QString::fromLatin1(ORBOverlayFonts::kRegular));
        text->setFontSize(15);
        text->setAlignmentMode(ORBTextAlignment::Left);
        text->setForegroundColor(Qt::white);
        text->setShadowOpacity(kOverlayTextShadowOpacity);
        addSublayer(text);
    }
    setFrame(frame);
}

void ORBThemeDateTimeLayer::setFrame(const ORBRect& frame)
{
    ORBLayer::setFrame(frame);
    backgroundLayer_->setFrame({0, 0, frame.width, frame.height});
    // The design height is 50: a plate 25 high gives k = 0.5, so the date starts at x 10, the time
    // at x 150, and both use a 17-unit font. The width affects only the background.
    const float k = static_cast<float>(frame.height / 50.0);
    dateLayer_->setFrame({20 * k, 8 * k, 260 * k, 29 * k});
    timeLayer_->setFrame({300 * k, 8 * k, 260 * k, 29 * k});
    dateLayer_->setFontSize(34 * k);
    timeLayer_->setFontSize(34 * k);
}

std::shared_ptr<ORBThemeDateTimeLayer> ORBThemeDateTimeLayer::copyLayerToExport() const
{
    auto copy = getNewLayer();
    copy->setDateString(dateString());
    copy->setTimeString(timeString());
    copy->updateThemeType(meterThemeType(), themeParamLayout());
    return copy;
}
