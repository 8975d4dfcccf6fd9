#pragma once
// What the timeline tells its owner (the main window controller). Every
// operation has an empty default, so a delegate answers only what it needs.

class ORBSlowRegionList;

class ORBVideoMeterDelegate {
public:
    virtual ~ORBVideoMeterDelegate() = default;

    // The current segment has changed (added, removed, or another one selected).
    virtual void videoMeterIsClickingCurrentSlow(ORBSlowRegionList& videoMeter) { (void)videoMeter; }
};
