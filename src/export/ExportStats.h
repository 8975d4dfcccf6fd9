#pragma once
// The per-stage account of one export: where the time of each output frame
// went (decoding and scaling each movie, composing, drawing the overlays,
// converting, encoding, writing) and how busy each thread was. Filled by the
// export job as it runs; report() is the text printed by "export --stats".
//
// Each stage has its wall time and the CPU time of the thread doing it: on a
// busy machine the wall times grow, the CPU times stay what the work costs.
#include "common/StageTimer.h"
#include "media/MovieWriter.h"
#include "render/MoviePictureSource.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orbalo {

struct ExportStats {
    struct Movie {
        std::string name; // the file name
        MovieReadStats read;
    };
    std::vector<Movie> movies;
    int64_t frames = 0;

    double totalSeconds = 0;      // the whole export, sound build included
    double copiesSeconds = 0;     // a draft: finding and making the preview copies first
    double soundSeconds = 0;      // building the sound track before the pictures
    double picturesSeconds = 0;   // from the start of the reader and writer threads to their end
    double processCpuSeconds = 0; // CPU of the whole process during the pictures

    // The reader thread (walks the timeline, collects each frame's pictures).
    stage::Time reader;        // its life
    stage::Time readerWaiting; // waiting for room in the frame queue

    // The writer thread (composes, draws the overlays, hands pictures to the encoder).
    stage::Time writer;          // its life
    stage::Time frameWaiting;    // waiting for the reader's next frame
    stage::Time encoderWaiting;  // waiting until the encoder takes more
    stage::Time compose;
    stage::Time overlays;        // setting their values and drawing them
    stage::Time soundFeed;       // reading and encoding the sound between pictures (its file writes included)
    media::WriterTimings output; // conversion, encoding and writing inside the writer

    std::string report() const;
};

} // namespace orbalo
