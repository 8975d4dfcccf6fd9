/*
 * Decides how fast each sound chunk plays while stepping through the segment list. Outside a
 * segment, planChunk sets process from the phase it finds on entry and only then moves the phase
 * or the segment index, so chunks must be planned in playing order. A reverse segment needs t to
 * pass its end, drop below its start, then pass its end again.
 */
#include "export/ExportSoundWalk.h"

float ExportSoundWalk::passRate(const ORBSlowObject& segment, size_t pass) const
{
    return segment.passRate(pass).value_or(1.0f);
}

ExportSoundChunkPlan ExportSoundWalk::planChunk(double t)
{
    ExportSoundChunkPlan plan;
    if (segmentIndex >= list_.size() || !list_[segmentIndex])
        return plan;
    const ORBSlowObject& segment = *list_[segmentIndex];

    if (segment.startSlowTime <= t && t <= segment.endSlowTime) {
        plan.rate = segment.rate;
        plan.process = true;
        if (phase == ExportSoundPhase::Plain && segment.isPlayBack)
            phase = ExportSoundPhase::ReplayForward;
    } else {
        plan.rate = 1.0f;
        plan.process = phase != ExportSoundPhase::Plain;
    }

    // For a reverse segment from 2 to 4 s, the first t above 4 ends pass one and the first t below
    // 2 ends pass two.
    if (t > segment.endSlowTime
        && (phase == ExportSoundPhase::Plain || phase == ExportSoundPhase::ReplayForwardAgain)) {
        ++segmentIndex;
        phase = ExportSoundPhase::Plain;
    } else if (t > segment.endSlowTime && phase == ExportSoundPhase::ReplayForward) {
        phase = ExportSoundPhase::ReplayBackward;
        plan.rate = passRate(segment, 1);
    } else if (t < segment.startSlowTime && phase == ExportSoundPhase::ReplayBackward) {
        phase = ExportSoundPhase::ReplayForwardAgain;
        plan.rate = passRate(segment, 2);
    } else if (phase == ExportSoundPhase::ReplayForward) {
        plan.rate = passRate(segment, 0);
    } else if (phase == ExportSoundPhase::ReplayBackward) {
        plan.rate = passRate(segment, 1);
    } else if (phase == ExportSoundPhase::ReplayForwardAgain) {
        plan.rate = passRate(segment, 2);
    }
    return plan;
}
