// Cost of one frame of overlays: feeding the layers for the frame's time and
// drawing the speed meter, the plates, the title and the route map of a
// 3600-fix track into the frame.
#include "overlay/OverlayArtwork.h"
#include "overlay/OverlayScene.h"
#include "overlay/SampleRoute.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

using namespace orbalo;

namespace {

constexpr int kFixes = 3600;

std::unique_ptr<OverlayScene> makeScene(long long type, long long layout, QSize size)
{
    auto scene = std::make_unique<OverlayScene>();
    scene->layout(type, layout, size, true);
    auto& map = scene->routeMap();
    map.setRecordingSecondOfDaySource([] { return int64_t(0); });
    map.setSpeedUnitSource([] { return true; });
    map.setPosList(sampleRoute(kFixes, 36000));
    auto& controller = scene->controller();
    controller.titleLayer()->setTitle(QStringLiteral("Coast road, morning ride"));
    controller.totalTimeLayer()->setParameterValue(QStringLiteral("00:59:59"));
    controller.setDisplayDate(QDateTime(QDate(2024, 6, 1), QTime(10, 0), QTimeZone::utc()), QTimeZone::utc());
    controller.updateParamUnitString(true, &map);
    return scene;
}

OverlayFrameInput frameInput(double t)
{
    OverlayFrameInput input;
    input.timelineTime = t;
    input.startTime = 36000;
    input.duration = kFixes - 1;
    input.displayDate = QDateTime(QDate(2024, 6, 1), QTime(0, 0), QTimeZone::utc());
    input.zone = QTimeZone::utc();
    return input;
}

// Frames at 30 per second of track time, each fed and drawn over the same picture.
void BM_OverlayFrame(benchmark::State& state)
{
    const long long type = state.range(0);
    const long long layout = state.range(1);
    const QSize size(int(state.range(2)), int(state.range(2)) * 9 / 16);
    auto scene = makeScene(type, layout, size);
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(40, 60, 80));
    double t = 0;
    for (auto _ : state) {
        scene->controller().feedFrame(frameInput(t), &scene->routeMap());
        scene->render(picture);
        benchmark::DoNotOptimize(picture.constBits());
        t += 1.0 / 30.0;
        if (t > kFixes - 1) {
            t = 0;
        }
    }
    state.SetLabel("type " + std::to_string(type) + ", layout " + std::to_string(layout));
}
BENCHMARK(BM_OverlayFrame)
    ->Args({0, 0, 1920})
    ->Args({1, 0, 1920})
    ->Args({2, 0, 1920})
    ->Args({0, 1, 1920})
    ->Args({0, 0, 1280})
    ->Unit(benchmark::kMillisecond);

// The worst case for the route map: every frame jumps a whole second, and
// every 10th frame jumps back (a reverse replay), which redraws the passed part.
void BM_OverlayFrameJumping(benchmark::State& state)
{
    auto scene = makeScene(0, 0, QSize(1920, 1080));
    QImage picture(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(40, 60, 80));
    int frame = 0;
    double t = 1800;
    for (auto _ : state) {
        t += (++frame % 10 == 0) ? -60.0 : 1.0;
        scene->controller().feedFrame(frameInput(t), &scene->routeMap());
        scene->render(picture);
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_OverlayFrameJumping)->Unit(benchmark::kMillisecond);

// The export's way: per frame, the export copies of the changing layers are
// rendered to pictures of their own size, the map gives its two pictures.
void BM_ExportCopiesPerFrame(benchmark::State& state)
{
    auto scene = makeScene(0, 0, QSize(1920, 1080));
    auto& controller = scene->controller();
    auto meter = controller.velocimeterLayer()->copyLayerToExport();
    meter->setFrame({0, 0, 1920, 317});
    auto distance = controller.distanceLayer()->copyLayerToExport();
    auto duration = controller.durationTimeLayer()->copyLayerToExport();
    auto plate = controller.dateTimeDateTakenLayer()->copyLayerToExport();
    plate->setFrame({0, 0, 1280, 45});
    auto map = scene->routeMap().copyForExport();
    map->setSpeedUnitSource([] { return true; });
    double t = 0;
    for (auto _ : state) {
        map->exportSetCurrentTime(int64_t(36000 + t));
        meter->setSpeed(float(map->currentSpeedKMH()));
        distance->setParameterValue(QString::asprintf("%.01f km", map->currentTotalKms()));
        duration->setParameterValue(QString::asprintf("00:00:%02d", int(t) % 60));
        plate->setTimeString(QString::asprintf("10:%02d:%02d", int(t) / 60 % 60, int(t) % 60));
        benchmark::DoNotOptimize(meter->renderImage().constBits());
        benchmark::DoNotOptimize(distance->renderImage().constBits());
        benchmark::DoNotOptimize(duration->renderImage().constBits());
        benchmark::DoNotOptimize(plate->renderImage().constBits());
        benchmark::DoNotOptimize(map->exportedImage().constBits());
        benchmark::DoNotOptimize(map->exportLayer()->renderImage().constBits());
        t += 1.0 / 30.0;
    }
}
BENCHMARK(BM_ExportCopiesPerFrame)->Unit(benchmark::kMillisecond);

// The first frame after a theme or size change: artwork drawn anew at the new size.
void BM_FirstFrameAtANewSize(benchmark::State& state)
{
    int width = 1900;
    for (auto _ : state) {
        const QSize size(width, width * 9 / 16);
        auto scene = makeScene(0, 0, size);
        QImage picture(size, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::black);
        scene->controller().feedFrame(frameInput(100), &scene->routeMap());
        scene->render(picture);
        benchmark::DoNotOptimize(picture.constBits());
        width += 4; // a size not in the cache yet
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstFrameAtANewSize)->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
