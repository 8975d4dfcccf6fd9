#pragma once
// The route map: the main GPS movie's track as a thick line that turns orange
// as playback passes each fix, start and goal flags with their words, a GPS
// icon and a caption. The line picture (exportedImage) and the layer tree of
// flags, texts and icon (exportLayer) are drawn separately, the line over the
// layers. The view keeps the track state of its base class and feeds the
// speed meter and the distance overlay of its theme controller.
#include "overlay/ORBLayer.h"
#include "overlay/ORBTextLayer.h"

#include "gps/ORBGPSTrackState.h"

#include <QColor>
#include <QImage>

#include <vector>

class ORBThemeController;

class ORBGPSOpenGLView : public ORBGPSTrackState {
public:
    // Design width of the view; every size is in these units × ratio.
    static constexpr double kDesignWidth = 500.0;

    // A map view framed over the upper right of the container's 16:9 picture
    // (500 × 400 at (1520, 680) on a 1920 × 1080 picture).
    static std::unique_ptr<ORBGPSOpenGLView> gpsOpenGLViewWithContainerView(const ORBRect& containerFrame);
    // The map's frame for a container.
    static ORBRect frameInContainer(const ORBRect& containerFrame);

    explicit ORBGPSOpenGLView(const ORBRect& frame);
    ~ORBGPSOpenGLView() override;

    ORBRect frame() const { return frame_; }
    ORBRect bounds() const { return {0, 0, frame_.width, frame_.height}; }
    void setFrame(const ORBRect& frame);
    void updateLayout();

    void setMeterThemeType(long long type);
    long long meterThemeType() const { return meterThemeType_; }
    void setThemeParamLayout(long long layout) { themeParamLayout_ = layout; }
    long long themeParamLayout() const { return themeParamLayout_; }

    // The controller whose speed meter and distance layer this view feeds;
    // none feeds nothing. New views feed the shared controller.
    void setThemeController(ORBThemeController* controller) { themeController_ = controller; }
    ORBThemeController* themeController() const { return themeController_; }

    float ratio() const { return ratio_; }
    const QColor& lineColor() const { return lineColor_; }
    const QColor& lineColorWhite() const { return lineColorWhite_; }
    const QColor& lineBgColor() const { return lineBgColor_; }

    // Draws the track into the line picture (done on demand after a redraw request).
    void drawRect();
    // The line picture: the view's bounds in whole pixels, transparent where nothing is drawn.
    QImage exportedImage();
    // The flags, texts and icon, up to date with the track and time.
    const ORBLayerPtr& exportLayer();
    // Both, the layers first and the line over them, into a picture's rectangle (bottom-left origin).
    void renderInto(QImage& image, const ORBRect& rect);

    // An independent view for the export: 500 × 400, with this view's track,
    // layout and theme; it feeds no overlay.
    std::unique_ptr<ORBGPSOpenGLView> copyOpenGLViewToExport() const;

    bool isOpaque() const { return false; }

    const ORBLayerPtr& startIndicatorLayer() const { return startIndicatorLayer_; }
    const ORBLayerPtr& stopIndicatorLayer() const { return stopIndicatorLayer_; }
    const ORBTextLayerPtr& startTextLayer() const { return startTextLayer_; }
    const ORBTextLayerPtr& goalTextLayer() const { return goalTextLayer_; }
    const ORBTextLayerPtr& titleLayer() const { return titleLayer_; }
    const ORBLayerPtr& backgroundLayer() const { return backgroundLayer_; }
    const ORBLayerPtr& iconGPSImageView() const { return iconGPSImageView_; }

protected:
    void requestRedraw() override { needsDisplay_ = true; }
    void trackDidChange(float maxSpeed) override;
    void feedOverlays() override;

private:
    void ensureDrawn();
    // Picture position of a projected point.
    QPointF devicePoint(double longtitudeInFloat, double latitudeInFloat) const;
    void drawSegments(QImage& image, const std::vector<int>& segments, const QColor& color, double width) const;

    ORBRect frame_;
    ORBRect containerFrame_;
    float ratio_ = 1.0f;
    long long meterThemeType_ = 0;
    long long themeParamLayout_ = 0;
    QColor lineColor_;
    QColor lineColorWhite_ = Qt::white;
    QColor lineBgColor_;
    ORBThemeController* themeController_ = nullptr;

    ORBLayerPtr rootLayer_;
    ORBLayerPtr backgroundLayer_;
    ORBTextLayerPtr titleLayer_;
    ORBLayerPtr iconGPSImageView_;
    ORBLayerPtr startIndicatorLayer_;
    ORBLayerPtr stopIndicatorLayer_;
    ORBTextLayerPtr startTextLayer_;
    ORBTextLayerPtr goalTextLayer_;

    // Line pictures: the whole track in white over the wide stroke, kept while
    // the track and size stay; and that picture with the passed part in orange.
    bool needsDisplay_ = true;
    QImage whiteTrack_;
    bool whiteTrackValid_ = false;
    QImage lines_;
    std::vector<char> drawnPassed_;
};
