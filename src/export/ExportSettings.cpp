#include "export/ExportSettings.h"

#include <cmath>
#include <initializer_list>

namespace orbalo {

namespace {

bool isOneOf(float value, std::initializer_list<float> list)
{
    for (float v : list) {
        if (value == v)
            return true;
    }
    return false;
}

// The frame rate (x 100) for the families of 25 and 30 frames per second, or
// none for any other rate (the rate then stays as it is).
void pickFrameRate(ExportOutputSettings& s, float f, float rate25, float rate30)
{
    if (isOneOf(f, {200, 100, 50, 25}))
        s.frameRate = rate25;
    else if (isOneOf(f, {240, 120, 60, 30, 24}))
        s.frameRate = rate30;
}

} // namespace

void applyExportSetting(ExportOutputSettings& settings, int64_t setting, float f)
{
    switch (setting) {
    case 0:
        settings.renderSize = {1920, 1080};
        settings.outBitrate = 25'000'000;
        // Only this setting rounds up first: 29.97 exports at 60.
        pickFrameRate(settings, std::ceil(f), 5000, 6000);
        break;
    case 1:
        settings.renderSize = {1920, 1080};
        settings.outBitrate = 14'000'000;
        pickFrameRate(settings, f, 2500, 3000);
        break;
    case 2:
        settings.renderSize = {1280, 720};
        settings.outBitrate = 2'250'000;
        pickFrameRate(settings, f, 2500, 3000);
        break;
    case kDraftExportSetting:
        // A quarter of the 1080p picture at a quarter of its bit rate.
        settings.renderSize = {960, 540};
        settings.outBitrate = 3'500'000;
        pickFrameRate(settings, f, 2500, 3000);
        settings.draft = true;
        break;
    default: break;
    }
}

double estimatedExportBytes(double timelineSeconds)
{
    return timelineSeconds * 14'700'000.0 * 0.125;
}

} // namespace orbalo
