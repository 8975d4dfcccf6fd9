/*
 * Builds the title plate as two sublayers, artwork behind and one line of text in front, both
 * scaled from a 1200-unit-wide design. Frame changes flow from setFrame() to both sublayers, while
 * theme type and layout touch only the artwork before going on to the base class. Whether the
 * plate shows depends on the text and on showTitle_ together.
 */
#include "overlay/TitleLayer.h"

namespace orbalo {

std::shared_ptr<TitleLayer> TitleLayer::getNewLayer()
{
    return std::make_shared<TitleLayer>(Rect{0, 0, 1200, 200});
}

TitleLayer::TitleLayer(const Rect& frame) : backgroundLayer_(Layer::layer()), textLayer_(TextLayer::textLayer())
{
    addSublayer(backgroundLayer_);
    textLayer_->setFontSize(15);
    textLayer_->setAlignmentMode(TextAlignment::Left);
    textLayer_->setForegroundColor(QColor(170, 170, 170));
    textLayer_->setShadowOpacity(kOverlayTextShadowOpacity);
    textLayer_->setFrame({10, 10, frame.width - 20, 30});
    addSublayer(textLayer_);
    // Replaces the font size and text frame given above with the scaled ones, so those earlier
    // values do not last.
    setFrame(frame);
    titleFormatter_.setMaxWidth(1160);
}

void TitleLayer::setFrame(const Rect& frame)
{
    Layer::setFrame(frame);
    backgroundLayer_->setFrame({0, 0, frame.width, frame.height});
    // Only the width sets the scale: at 600 wide k is 0.5, so the text sits at (10, 30), 580 by
    // 40, in a 27-unit font.
    const float k = static_cast<float>(frame.width / 1200.0);
    textLayer_->setFrame({20 * k, 60 * k, 1160 * k, 80 * k});
    textLayer_->setFontSize(54 * k);
}

void TitleLayer::setMeterThemeType(long long type)
{
    if (type >= 0 && type <= 2) {
        backgroundLayer_->setContentsNamed(QStringLiteral("til_zentra_title_000_%1.png").arg(QChar('A' + int(type))));
    }
    OverlayLayer::setMeterThemeType(type);
}

void TitleLayer::setThemeParamLayout(long long layout)
{
    backgroundLayer_->setHidden(layout == kVerticalLayout);
    OverlayLayer::setThemeParamLayout(layout);
}

void TitleLayer::setTitle(const QString& title)
{
    // setShowTitle() only stores its flag, so a change of it shows after the next setTitle() or
    // updateHidden().
    setHidden(title.isEmpty() || !showTitle_);
    textLayer_->setString(title);
}

void TitleLayer::updateHidden()
{
    setHidden(textLayer_->string().isEmpty() || !showTitle_);
}

std::shared_ptr<TitleLayer> TitleLayer::copyLayerToExport() const
{
    auto copy = getNewLayer();
    // Must come before setTitle(), which reads the flag to decide whether the copy is hidden.
    copy->setShowTitle(showTitle_);
    copy->setTitle(title());
    copy->setTextColor(textLayer_->foregroundColor());
    copy->updateThemeType(meterThemeType(), themeParamLayout());
    return copy;
}

} // namespace orbalo
