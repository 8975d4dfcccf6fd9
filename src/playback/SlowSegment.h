#pragma once
// One piece of a stretch of sound and the speed it is played at: start and
// end in seconds of movie source time. A list of them answers the sound
// player's rate question for one buffer.

struct SlowSegment {
    double start = 0;
    double end = 0;
    float rate = 1;
};
