/*
 * Checks that posted notifications reach the handlers registered under their name, and how long a
 * registration lasts. Adding an observer returns an object that owns the registration: destroying
 * or resetting it ends delivery, and moving it hands the registration on. Handlers have run by the
 * time a post returns, so the counts can be read directly afterwards.
 */
#include "common/NotificationCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace orbalo;

TEST(NotificationCenter, ObserversGetTheirNameOnly)
{
    NotificationCenter center;
    int applied = 0, other = 0;
    auto a = center.addObserver("ORBApplySetting", [&](const Notification&) { ++applied; });
    auto b = center.addObserver("Other", [&](const Notification&) { ++other; });
    center.post("ORBApplySetting");
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(other, 0);
}

TEST(NotificationCenter, DestroyedObservationStopsDelivery)
{
    NotificationCenter center;
    int count = 0;
    {
        auto o = center.addObserver("n", [&](const Notification&) { ++count; });
        center.post("n");
    }
    center.post("n");
    EXPECT_EQ(count, 1);
    EXPECT_EQ(center.observerCount("n"), 0u);
}

TEST(NotificationCenter, MovedObservationKeepsObserving)
{
    NotificationCenter center;
    int count = 0;
    NotificationCenter::Observation kept;
    {
        auto o = center.addObserver("n", [&](const Notification&) { ++count; });
        // The moved-from object dies at the end of this block, and its destructor must not end the
        // registration that now belongs to the other one.
        kept = std::move(o);
    }
    center.post("n");
    EXPECT_EQ(count, 1);
}

TEST(NotificationCenter, HandlerMayRemoveItselfWhilePosting)
{
    NotificationCenter center;
    NotificationCenter::Observation self;
    int count = 0;
    self = center.addObserver("n", [&](const Notification&) {
        ++count;
        // Ends the registration while its own handler is being called, so posting has to cope with
        // its list of observers changing halfway. The second post then finds nobody.
        self.reset();
    });
    center.post("n");
    center.post("n");
    EXPECT_EQ(count, 1);
}

TEST(NotificationCenter, PostingFromManyThreadsDeliversEveryOne)
{
    NotificationCenter center;
    std::atomic<int> count{0};
    // The cast throws unless the object holds exactly an int. The counter is atomic because
    // handlers may run in several posting threads at once.
    auto o = center.addObserver("n", [&](const Notification& n) { count += std::any_cast<int>(n.object); });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i)
                center.post(Notification{"n", 1, {}});
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(count.load(), 4000);
}
