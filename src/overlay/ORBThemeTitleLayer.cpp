/*
 * Shows a title over artwork picked by the theme type, and derives the plate's own hidden flag
 * from the text and showTitle_. setShowTitle only stores its flag, so the visibility follows at
 * the next setTitle or updateHidden. The text box and font scale with the frame's width over 1200.
 */
#include "overlay/ORBThemeTitleLayer.h"

std::shared_ptr<ORBThemeTitleLayer> ORBThemeTitleLayer::getNewLayer()
{
    return std::make_shared<ORBThemeTitleLayer>(ORBRect{0, 0, 1200, 200});
}

ORBThemeTitleLayer::ORBThemeTitleLayer(const ORBRect& frame)
    : backgroundLayer_(ORBLayer::layer()), textLayer_(ORBTextLayer::textLayer())
{
    addSublayer(backgroundLayer_);
    textLayer_->setFontSize(15);
    textLayer_->setAlignmentMode(ORBTextAlignment::Left);
    textLayer_->setForegroundColor(QColor(170, 170, 170));
    textLayer_->setShadowOpacity(kOverlayTextShadowOpacity);
    textLayer_->setFrame({10, 10, frame.width - 20, 30});
    addSublayer(textLayer_);
    setFrame(frame);
    // Equals the text box's width at scale 1 (1200 - 2 * 20), so the limit is in design units and
    // does not change with the frame.
    titleFormatter_.setMaxWidth(1160);
}

void ORBThemeTitleLayer::setFrame(const ORBRect& frame)
{
    ORBLayer::setFrame(frame);
    backgroundLayer_->setFrame({0, 0, frame.width, frame.height});
    const float k = static_cast<float>(frame.width / 1200.0);
    textLayer_->setFrame({20 * k, 60 * k, 1160 * k, 80 * k});
    textLayer_->setFontSize(54 * k);
}

void ORBThemeTitleLayer::setMeterThemeType(long long type)
{
    // Types 0, 1 and 2 give the letters A, B and C. Another value is still stored below, but the
    // previous artwork stays.
    if (type >= 0 && type <= 2) {
        backgroundLayer_->setContentsNamed(QStringLiteral("til_zentra_title_000_%1.png").arg(QChar('A' + int(type))));
    }
    ORBOverlayLayer::setMeterThemeType(type);
}

void ORBThemeTitleLayer::setThemeParamLayout(long long layout)
{
    backgroundLayer_->setHidden(layout == kVerticalLayout);
    ORBOverlayLayer::setThemeParamLayout(layout);
}

void ORBThemeTitleLayer::setTitle(const QString& title)
{
    setHidden(title.isEmpty() || !showTitle_);
    textLayer_->setString(title);
}

void ORBThemeTitleLayer::updateHidden()
{
    setHidden(textLayer_->string().isEmpty() || !showTitle_);
}

std::shared_ptr<ORBThemeTitleLayer> ORBThemeTitleLayer::copyLayerToExport() const
{
    auto copy = getNewLayer();
    // Must come before setTitle, which reads the flag: it is false in a new layer, so the copy
    // would be hidden.
    copy->setShowTitle(showTitle_);
    copy->setTitle(title());
    copy->setTextColor(textLayer_->foregroundColor());
    copy->updateThemeType(meterThemeType(), themeParamLayout());
    return copy;
}
