#pragma once
// The collaborators a project session works with: the content list, the sound
// extractor and the sound matching generator. The process-wide instances by
// default; tests and a second window can have their own.
#include <memory>

namespace orbalo {

class OpenedMovies;
class WavStreamExtractor;
class SoundMatchingGenerator;

struct SessionServices {
    std::shared_ptr<OpenedMovies> contents;
    std::shared_ptr<WavStreamExtractor> extractor;
    std::shared_ptr<SoundMatchingGenerator> matcher;

    // The process-wide instances (getInstance, extractor, generator).
    static SessionServices shared();
    // Instances of their own.
    static SessionServices own();
};

} // namespace orbalo
