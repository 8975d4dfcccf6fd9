/*
 * Places and sizes a caption and a value by one scale factor, the frame's width over 320. The
 * constructor fills and styles the sublayers before it calls setFrame, which needs them to exist
 * and replaces the initial font sizes. copyLayerToExport builds a second plate from the current
 * texts, caption colour and theme.
 */
#include "overlay/ORBThemeParamLayer.h"

#include "overlay/ORBOverlayFonts.h"

std::shared_ptr<ORBThemeParamLayer> ORBThemeParamLayer::getNewLayer()
{
    return std::make_shared<ORBThemeParamLayer>(ORBRect{0, 0, 320, 120});
}

ORBThemeParamLayer::ORBThemeParamLayer(const ORBRect& frame)
    : backgroundLayer_(ORBLayer::layer())
    , paramNameLayer_(ORBTextLayer::textLayer())
    , paramValueLayer_(ORBTextLayer::textLayer())
{
    const QString font = QString::fromLatin1(ORBOverlayFonts::kRegular);
    paramNameLayer_->setFontName(font);
    paramNameLayer_->setFontSize(15);
    paramNameLayer_->setAlignmentMode(ORBTextAlignment::Left);
    paramNameLayer_->setForegroundColor(orbCaptionGrey());
    paramNameLayer_->setShadowOpacity(kOverlayTextShadowOpacity);
    paramValueLayer_->setString(QStringLiteral("--"));
    paramValueLayer_->setFontName(font);
    paramValueLayer_->setFontSize(18);
    paramValueLayer_->setAlignmentMode(ORBTextAlignment::Right);
    paramValueLayer_->setForegroundColor(Qt::white);
    paramValueLayer_->setShadowOpacity(kOverlayTextShadowOpacity);
    addSublayer(backgroundLayer_);
    addSublayer(paramNameLayer_);
    addSublayer(paramValueLayer_);
    setFrame(frame);
}

void ORBThemeParamLayer::setFrame(const ORBRect& frame)
{
    ORBLayer::setFrame(frame);
    backgroundLayer_->setFrame({0, 0, frame.width, frame.height});
    // A plate 160 wide gives k = 0.5: caption font 12, value font 18, the caption box at y 42.5
    // and the value box at y 12. The height affects only the background.
    const float k = static_cast<float>(frame.width / 320.0);
    paramNameLayer_->setFrame({20 * k, 85 * k, 300 * k, 35 * k});
    paramValueLayer_->setFrame({20 * k, 24 * k, 300 * k, 50 * k});
    paramNameLayer_->setFontSize(24 * k);
    paramValueLayer_->setFontSize(36 * k);
}

void ORBThemeParamLayer::setThemeParamLayout(long long layout)
{
    ORBOverlayLayer::setThemeParamLayout(layout);
    // Recomputed on each call, so leaving the vertical layout shows the background again.
    backgroundLayer_->setHidden(layout == kVerticalLayout);
}

void ORBThemeParamLayer::setParamNameColor(double red, double green, double blue)
{
    paramNameLayer_->setForegroundColor(QColor::fromRgbF(red / 255.0, green / 255.0, blue / 255.0, 1.0));
}

std::shared_ptr<ORBThemeParamLayer> ORBThemeParamLayer::copyLayerToExport() const
{
    // The copy starts at getNewLayer's 320 by 120 frame, whatever the size of this plate.
    auto copy = getNewLayer();
    copy->setParameterName(parameterName());
    copy->setParameterValue(parameterValue());
    copy->paramNameLayer_->setForegroundColor(paramNameLayer_->foregroundColor());
    copy->updateThemeType(meterThemeType(), themeParamLayout());
    return copy;
}
