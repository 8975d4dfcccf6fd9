/*
 * Renders one look by putting its layout and theme into a copy of the project's export description
 * and composing the stills from that.
 */
#include "app/themes/ThemeThumbnail.h"

#include "render/StillPicture.h"

namespace orbalo {

QImage renderThemeThumbnail(const ExportJobDescription& base, const std::vector<QImage>& stills,
                            const ThemeChoice& choice, bool withMeters, QSize pixels)
{
    ExportJobDescription job = base;
    job.layoutDirection = int64_t(choice.layout);
    // withMeters can hide the overlays but not bring back ones the project has off.
    job.overlaysShown = withMeters && job.overlaysShown;
    if (job.overlays) {
        // A single movie keeps the project's own value.
        job.overlays->paramLayout = job.movies.size() == 1 ? job.overlays->paramLayout : int64_t(choice.layout);
        if (choice.theme)
            job.overlays->theme = int64_t(*choice.theme);
        job.overlays->shown = job.overlaysShown;
    }
    const Size output{double(pixels.width()), double(pixels.height())};
    // The middle of the timeline: at a length of 60, the moment 30.
    return composeStills(job, stills, output, job.timelineLength / 2, StillBoxes::Reference);
}

} // namespace orbalo
