/*
 * Builds a plate from a background and two text layers and lays them out again whenever its frame
 * changes. The width alone sets the scale of the texts; the height reaches only the background.
 * Export copies are rebuilt from the texts, caption colour and theme, not cloned.
 */
#include "overlay/ParameterLayer.h"

#include "overlay/OverlayFonts.h"

namespace orbalo {

std::shared_ptr<ParameterLayer> ParameterLayer::getNewLayer()
{
    return std::make_shared<ParameterLayer>(Rect{0, 0, 320, 120});
}

ParameterLayer::ParameterLayer(const Rect& frame)
    : backgroundLayer_(Layer::layer())
    , paramNameLayer_(TextLayer::textLayer())
    , paramValueLayer_(TextLayer::textLayer())
{
    const QString font = QString::fromLatin1(OverlayFonts::kRegular);
    paramNameLayer_->setFontName(font);
    paramNameLayer_->setFontSize(15);
    paramNameLayer_->setAlignmentMode(TextAlignment::Left);
    paramNameLayer_->setForegroundColor(captionGrey());
    paramNameLayer_->setShadowOpacity(kOverlayTextShadowOpacity);
    // Shown until a value is set.
    paramValueLayer_->setString(QStringLiteral("--"));
    paramValueLayer_->setFontName(font);
    paramValueLayer_->setFontSize(18);
    paramValueLayer_->setAlignmentMode(TextAlignment::Right);
    paramValueLayer_->setForegroundColor(Qt::white);
    paramValueLayer_->setShadowOpacity(kOverlayTextShadowOpacity);
    addSublayer(backgroundLayer_);
    addSublayer(paramNameLayer_);
    addSublayer(paramValueLayer_);
    // Runs last and replaces the font sizes above with ones that fit the frame.
    setFrame(frame);
}

void ParameterLayer::setFrame(const Rect& frame)
{
    Layer::setFrame(frame);
    backgroundLayer_->setFrame({0, 0, frame.width, frame.height});
    // A width of 320 gives 1. At 640 it is 2, so the caption is 48 and the value 72 in size,
    // whatever the height.
    const float k = static_cast<float>(frame.width / 320.0);
    paramNameLayer_->setFrame({20 * k, 85 * k, 300 * k, 35 * k});
    paramValueLayer_->setFrame({20 * k, 24 * k, 300 * k, 50 * k});
    paramNameLayer_->setFontSize(24 * k);
    paramValueLayer_->setFontSize(36 * k);
}

void ParameterLayer::setThemeParamLayout(long long layout)
{
    OverlayLayer::setThemeParamLayout(layout);
    backgroundLayer_->setHidden(layout == kVerticalLayout);
}

void ParameterLayer::setParamNameColor(double red, double green, double blue)
{
    // QColor takes fractions from 0 to 1, so 255 becomes 1.0.
    paramNameLayer_->setForegroundColor(QColor::fromRgbF(red / 255.0, green / 255.0, blue / 255.0, 1.0));
}

std::shared_ptr<ParameterLayer> ParameterLayer::copyLayerToExport() const
{
    // The copy starts at the default 320 x 120 frame; this plate's frame is not carried over, so
    // the caller has to set one for any other size.
    auto copy = getNewLayer();
    copy->setParameterName(parameterName());
    copy->setParameterValue(parameterValue());
    copy->paramNameLayer_->setForegroundColor(paramNameLayer_->foregroundColor());
    // Goes through the virtual setters, so the vertical layout hides the copy's background too.
    copy->updateThemeType(meterThemeType(), themeParamLayout());
    return copy;
}

} // namespace orbalo
