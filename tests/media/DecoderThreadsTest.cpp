/*
 * Checks the thread counts for decoding and encoding, once against the real core binding and
 * otherwise with core counts passed in, so that those results do not depend on the machine.
 */
#include "media/DecoderThreads.h"

#include <gtest/gtest.h>

#include <sched.h>

using namespace orbalo;

TEST(DecoderThreadsTest, CountsTheCoresTheProcessIsBoundTo)
{
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    const int first = [&] {
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &all))
                return cpu;
        return -1;
    }();
    ASSERT_GE(first, 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const int bound = media::usableCores();
    const int threads = media::decoderThreadsPerMovie(1);
    // The old mask is put back before the counts are checked, so a wrong count cannot leave later
    // tests bound to one core.
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(bound, 1);
    EXPECT_EQ(threads, 1);
    EXPECT_EQ(media::usableCores(), CPU_COUNT(&all));
}

TEST(DecoderThreadsTest, SharesTheCoresAmongTheMovies)
{
    // The share is rounded down and kept within 1 to 8: 15 cores for 4 movies give 3, 2 for 4 give
    // 1, 32 for 2 give 8. No movies count as one.
    const struct {
        int movies, cores, threads;
    } cases[] = {{1, 2, 2}, {2, 2, 1}, {4, 2, 1}, {4, 15, 3}, {3, 16, 5}, {0, 4, 4}, {1, 15, 8}, {2, 32, 8}};
    for (const auto& c : cases)
        EXPECT_EQ(media::decoderThreadsPerMovie(c.movies, c.cores), c.threads) << c.movies << " on " << c.cores;
}

TEST(DecoderThreadsTest, TheEncoderTakesOneAndAHalfThreadsACoreUpToEight)
{
    // 5 cores give 7.5, rounded down to 7; 6 would give 9 and are held at 8.
    const struct {
        int cores, threads;
    } cases[] = {{1, 1}, {2, 3}, {4, 6}, {5, 7}, {6, 8}, {15, 8}};
    for (const auto& c : cases)
        EXPECT_EQ(media::encoderThreads(c.cores), c.threads) << c.cores;
}
