#include "session/SessionServices.h"

#include "extract/WavStreamExtractor.h"
#include "model/OpenedMovies.h"
#include "sync/SoundMatchingGenerator.h"

namespace orbalo {

SessionServices SessionServices::shared()
{
    // The process-wide instances live as long as the process; these pointers do not own them.
    SessionServices s;
    s.contents = std::shared_ptr<OpenedMovies>(&OpenedMovies::getInstance(), [](OpenedMovies*) {});
    s.extractor = WavStreamExtractor::extractor();
    s.matcher =
        std::shared_ptr<SoundMatchingGenerator>(SoundMatchingGenerator::generator(), [](SoundMatchingGenerator*) {});
    return s;
}

SessionServices SessionServices::own()
{
    SessionServices s;
    s.contents = std::make_shared<OpenedMovies>();
    s.extractor = WavStreamExtractor::create();
    s.matcher = std::make_shared<SoundMatchingGenerator>(WavStreamExtractor::create());
    return s;
}

} // namespace orbalo
