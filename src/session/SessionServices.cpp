/*
 * Fills the bundle a session works with, either by wrapping the process's existing instances or by
 * making new ones that the returned pointers keep alive.
 */
#include "session/SessionServices.h"

#include "extract/WavStreamExtractor.h"
#include "model/ORBContents.h"
#include "sync/SoundMatchingGenerator.h"

SessionServices SessionServices::shared()
{
    // The process-wide instances live as long as the process; these pointers do not own them.
    SessionServices s;
    s.contents = std::shared_ptr<ORBContents>(&ORBContents::getInstance(), [](ORBContents*) {});
    s.extractor = WavStreamExtractor::extractor();
    s.matcher =
        std::shared_ptr<SoundMatchingGenerator>(SoundMatchingGenerator::generator(), [](SoundMatchingGenerator*) {});
    return s;
}

SessionServices SessionServices::own()
{
    SessionServices s;
    s.contents = std::make_shared<ORBContents>();
    s.extractor = WavStreamExtractor::create();
    // The matcher gets the result of a second create() call, not s.extractor.
    s.matcher = std::make_shared<SoundMatchingGenerator>(WavStreamExtractor::create());
    return s;
}
