#pragma once
// The route map: the main GPS movie's track as a thick line that turns orange
// as playback passes each fix, start and goal flags with their words (bold,
// on dark plates above the flags, so that they read on any picture), a GPS
// icon and a caption just above the track's drawn bounds. The line picture (exportedImage) and the layer tree of
// flags, texts and icon (exportLayer) are drawn separately, the line over the
// layers. The view keeps the track state of its base class and feeds the
// speed meter and the distance overlay of its theme controller.
#include "overlay/Layer.h"
#include "overlay/TextLayer.h"

#include "gps/GPSTrackState.h"

#include <QColor>
#include <QImage>

#include <vector>

namespace orbalo {

class MeterOverlays;

class RouteMap : public GPSTrackState {
public:
    // Design width of the view; every size is in these units × ratio.
    static constexpr double kDesignWidth = 500.0;

    // A map view framed over the upper right of the container's 16:9 picture
    // (500 × 400 at (1520, 680) on a 1920 × 1080 picture).
    static std::unique_ptr<RouteMap> inContainer(const Rect& containerFrame);
    // The map's frame for a container.
    static Rect frameInContainer(const Rect& containerFrame);

    explicit RouteMap(const Rect& frame);
    ~RouteMap() override;

    Rect frame() const { return frame_; }
    Rect bounds() const { return {0, 0, frame_.width, frame_.height}; }
    void setFrame(const Rect& frame);
    void updateLayout();

    void setMeterThemeType(long long type);
    long long meterThemeType() const { return meterThemeType_; }
    void setThemeParamLayout(long long layout) { themeParamLayout_ = layout; }
    long long themeParamLayout() const { return themeParamLayout_; }

    // The controller whose speed meter and distance layer this view feeds;
    // none feeds nothing. New views feed the shared controller.
    void setThemeController(MeterOverlays* controller) { themeController_ = controller; }
    MeterOverlays* themeController() const { return themeController_; }

    float ratio() const { return ratio_; }
    const QColor& lineColor() const { return lineColor_; }
    const QColor& lineColorWhite() const { return lineColorWhite_; }
    const QColor& lineBgColor() const { return lineBgColor_; }

    // Draws the track into the line picture (done on demand after a redraw request).
    void drawRect();
    // The line picture: the view's bounds in whole pixels, transparent where nothing is drawn.
    QImage exportedImage();
    // The flags, texts and icon, up to date with the track and time.
    const LayerPtr& exportLayer();
    // Both, the layers first and the line over them, into a picture's rectangle (bottom-left origin).
    void renderInto(QImage& image, const Rect& rect);

    // An independent view for the export: 500 × 400, with this view's track,
    // layout and theme; it feeds no overlay.
    std::unique_ptr<RouteMap> copyForExport() const;

    bool isOpaque() const { return false; }

    const LayerPtr& startIndicatorLayer() const { return startIndicatorLayer_; }
    const LayerPtr& stopIndicatorLayer() const { return stopIndicatorLayer_; }
    const TextLayerPtr& startTextLayer() const { return startTextLayer_; }
    const TextLayerPtr& goalTextLayer() const { return goalTextLayer_; }
    const TextLayerPtr& titleLayer() const { return titleLayer_; }
    const LayerPtr& startPlateLayer() const { return startPlateLayer_; }
    const LayerPtr& goalPlateLayer() const { return goalPlateLayer_; }
    const LayerPtr& backgroundLayer() const { return backgroundLayer_; }
    const LayerPtr& iconGPSImageView() const { return iconGPSImageView_; }

protected:
    void requestRedraw() override { needsDisplay_ = true; }
    void trackDidChange(float maxSpeed) override;
    void feedOverlays() override;

private:
    void ensureDrawn();
    // Picture position of a projected point.
    QPointF devicePoint(double longtitudeInFloat, double latitudeInFloat) const;
    void drawSegments(QImage& image, const std::vector<int>& segments, const QColor& color, double width) const;
    // Flags, words and caption for the track's ends and bounds; none of them without a line.
    void placeMarks();
    void hideMarks();

    Rect frame_;
    Rect containerFrame_;
    float ratio_ = 1.0f;
    long long meterThemeType_ = 0;
    long long themeParamLayout_ = 0;
    QColor lineColor_;
    QColor lineColorWhite_ = Qt::white;
    QColor lineBgColor_;
    MeterOverlays* themeController_ = nullptr;

    LayerPtr rootLayer_;
    LayerPtr backgroundLayer_;
    TextLayerPtr titleLayer_;
    LayerPtr iconGPSImageView_;
    LayerPtr startIndicatorLayer_;
    LayerPtr stopIndicatorLayer_;
    LayerPtr startPlateLayer_;
    LayerPtr goalPlateLayer_;
    TextLayerPtr startTextLayer_;
    TextLayerPtr goalTextLayer_;

    // Line pictures: the whole track in white over the wide stroke, kept while
    // the track and size stay; and that picture with the passed part in orange.
    bool needsDisplay_ = true;
    QImage whiteTrack_;
    bool whiteTrackValid_ = false;
    QImage lines_;
    std::vector<char> drawnPassed_;
};

} // namespace orbalo
