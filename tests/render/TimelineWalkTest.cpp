// The export's frame walk follows the speed map: for every row of the worked
// table, as many frames as the result lasts on the frame grid, and each frame
// shows the timeline time the map gives for its result time, except within
// half a frame of a piece boundary, where the frame grid decides the piece.
#include "render/TimelineWalk.h"

#include "../timeline/SpeedMapCases.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orbalo;

namespace {

using namespace speedmapcases;

TEST(TimelineWalk, EveryFrameShowsTheMapsTime)
{
    const double fps = 30.0;
    for (const MapCase& c : mapCases()) {
        SCOPED_TRACE(c.name);
        const timeline::SpeedMap map(c.segments, kTimeline);
        const int64_t frames = TimelineWalk::estimatedFrameCount(c.segments, kTimeline, fps);
        EXPECT_EQ(frames, std::llround(c.resultLength * fps));
        TimelineWalk walk(c.segments, kTimeline, fps);
        int64_t checked = 0;
        for (int64_t k = 0; k < frames; ++k) {
            const double at = double(k) / fps;
            const double t = walk.beginFrame();
            walk.advance();
            bool nearBoundary = false;
            for (const timeline::Piece& piece : map.pieces())
                nearBoundary = nearBoundary || std::abs(piece.result.end - at) <= 0.5 / fps + 1e-9;
            if (nearBoundary)
                continue;
            const timeline::Piece& piece = map.pieces()[map.pieceAt(at)];
            EXPECT_NEAR(t, map.sourceTimeAt(at), 1e-9) << "frame " << k;
            EXPECT_EQ(walk.rate(), float(piece.backward ? -piece.rate : piece.rate)) << "frame " << k;
            ++checked;
        }
        EXPECT_GT(checked, frames / 2);
    }
}

} // namespace
