// The frame choice of the export's reader over movies whose pictures carry
// their own index.
#include "export/ExportFrameQueue.h"
#include "export/ExportFrameReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include <cmath>
#include <limits>
#include <thread>

using namespace orbalo;

namespace {

// The index is stored as a colour, low byte in red and next byte in green: 300 becomes red 44,
// green 1, and numberOf() gives 44 + 256 = 300 again. It holds up to 65535.
QImage numbered(int index)
{
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(qRgb(index & 0xff, (index >> 8) & 0xff, 0));
    return image;
}

int numberOf(const MoviePicture& picture)
{
    const QRgb p = picture.image().pixel(0, 0);
    return qRed(p) | (qGreen(p) << 8);
}

// A movie of count pictures at rate frames per second, or shown at the given
// times (the last time is where the movie ends).
class FakeSource : public PictureSource {
public:
    FakeSource(int count, double rate) : count_(count), rate_(rate) { }
    // Takes one time more than there are pictures, so 41 times make 40 pictures. The count is read
    // before the vector is moved from, because count_ is declared ahead of times_; changing the
    // order of the members would break this.
    FakeSource(std::vector<double> times, double nominalRate)
        : count_(int(times.size()) - 1), rate_(nominalRate), times_(std::move(times))
    {
    }
    ReadStatus readNext(MoviePicture* picture) override
    {
        if (next_ >= count_)
            return ReadStatus::Completed;
        // A null picture skips: the position advances without an image being made.
        if (picture)
            *picture = numbered(next_);
        ++next_;
        return ReadStatus::Picture;
    }
    // After the last picture this is the time where the movie ends, which timeOf() can give
    // because times_ holds that extra entry.
    double nextPictureTime() override { return timeOf(next_); }
    std::optional<MoviePicture> pictureAt(double seconds) override
    {
        // Looks the picture up by time alone and leaves next_ as it is, so it doesn't disturb
        // sequential reading. The small tolerance lets a time that rounding left just under a
        // picture's start still find that picture; at 30 fps, 1.0 s gives picture 30.
        int index = 0;
        while (index + 1 < count_ && timeOf(index + 1) <= seconds + 1e-6)
            ++index;
        if (seconds < 0 || index >= count_ || seconds >= timeOf(count_))
            return std::nullopt;
        return numbered(index);
    }
    double nominalFrameRate() const override { return rate_; }
    double timeOf(int index) const { return times_.empty() ? index / rate_ : times_[size_t(index)]; }

    int count_;
    double rate_;
    std::vector<double> times_;
    int next_ = 0;
};

// The picture shown for each output frame of movie i (-1: slot empty, the
// writer repeats the last picture).
std::vector<int> run(ExportFrameReader& reader, size_t movie = 0, ExportFrameReader::Step* end = nullptr)
{
    std::vector<int> shown;
    for (int guard = 0; guard < 100000; ++guard) {
        OutputFrame frame;
        const auto step = reader.next(frame);
        if (step != ExportFrameReader::Step::Frame) {
            if (end)
                *end = step;
            break;
        }
        const auto& p = frame.getReference(movie);
        shown.push_back(p ? numberOf(*p) : -1);
    }
    return shown;
}

// The pictures as the writer draws them: empty slots repeat the last one.
std::vector<int> drawn(const std::vector<int>& shown)
{
    // Slots that are empty before any picture has come stay -1; {0, -1, 1} becomes {0, 0, 1}.
    std::vector<int> out;
    int last = -1;
    for (int s : shown) {
        if (s >= 0)
            last = s;
        out.push_back(last);
    }
    return out;
}

Segment segment(double start, double end, float rate)
{
    return Segment::speed({start, end}, {rate, ""});
}

Segment reverse(double start, double end, std::vector<float> passes = {1, 0.5f, 0.5f})
{
    Segment s = Segment::reverse({start, end});
    for (size_t i = 0; i < passes.size(); ++i)
        s.passes[i] = {passes[i], ""};
    return s;
}

// As the end of the range this leaves it to the movies themselves to end the walk.
constexpr double kNoEnd = std::numeric_limits<double>::infinity();

TEST(ExportFrameReader, SameRateIsFrameForFrame)
{
    FakeSource movie(90, 30000.0 / 1001);
    // The last argument is the output rate in hundredths of a frame per second, so 2997 matches
    // the movie's 30000/1001.
    ExportFrameReader reader({{&movie, 0}}, {}, kNoEnd, 2997);
    ExportFrameReader::Step end{};
    const auto shown = run(reader, 0, &end);
    ASSERT_EQ(shown.size(), 90u);
    for (int k = 0; k < 90; ++k)
        EXPECT_EQ(shown[k], k);
    EXPECT_EQ(end, ExportFrameReader::Step::Completed);
}

TEST(ExportFrameReader, SixtyToTwentyNineNinetySevenShowsEarliestUnread)
{
    FakeSource movie(120, 60);
    ExportFrameReader reader({{&movie, 0}}, {}, kNoEnd, 2997);
    const auto shown = run(reader);
    ASSERT_GE(shown.size(), 6u);
    // One output frame lasts 60 / 29.97, about 2.002 pictures. The list pins that the second frame
    // takes picture 1 and not 2; from there on the step is two.
    EXPECT_EQ(std::vector<int>(shown.begin(), shown.begin() + 6), (std::vector<int>{0, 1, 3, 5, 7, 9}));
}

TEST(ExportFrameReader, HalfSpeedRepeatsEachPicture)
{
    FakeSource movie(90, 30);
    ExportFrameReader reader({{&movie, 0}}, {segment(1.0, 2.0, 0.5f)}, kNoEnd, 3000);
    const auto shown = drawn(run(reader));
    // 30 frames before, about 60 for the slow second, 30 after.
    EXPECT_NEAR(double(shown.size()), 120.0, 2.0);
    // The slow second covers pictures 30 to 59. The ones next to its edges are left out, as
    // rounding may give them a frame more or less.
    for (int source = 32; source < 58; ++source)
        EXPECT_EQ(std::count(shown.begin(), shown.end(), source), 2) << source;
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
}

TEST(ExportFrameReader, DoubleSpeedSkipsEveryOtherPicture)
{
    FakeSource movie(120, 30);
    ExportFrameReader reader({{&movie, 0}}, {segment(1.0, 3.0, 2.0f)}, kNoEnd, 3000);
    const auto shown = run(reader);
    EXPECT_NEAR(double(shown.size()), 30 + 30 + 30, 2.0);
    // Uses the raw slots, not drawn(): at double speed each frame has to bring a new picture, and
    // an empty slot would show as -1 and fail here.
    for (size_t k = 32; k < 58; ++k)
        EXPECT_EQ(shown[k + 1] - shown[k], 2) << k;
}

TEST(ExportFrameReader, ReverseIsForwardBackwardForward)
{
    FakeSource movie(120, 30);
    ExportFrameReader reader({{&movie, 0}}, {reverse(1.0, 2.0)}, kNoEnd, 3000);
    const auto shown = drawn(run(reader));
    // Forward at x1 up to the segment's end.
    size_t k = 0;
    while (k + 1 < shown.size() && shown[k + 1] >= shown[k])
        ++k;
    // Play is at x1 up to here, so the frame index equals the picture number: the segment's end at
    // 2.0 s is picture 60.
    const size_t firstTurn = k;
    EXPECT_NEAR(double(firstTurn), 60.0, 1.0);
    // Backward at x1/2: about 60 frames, each picture twice.
    while (k + 1 < shown.size() && shown[k + 1] <= shown[k])
        ++k;
    const size_t secondTurn = k;
    EXPECT_NEAR(double(secondTurn - firstTurn), 60.0, 3.0);
    EXPECT_NEAR(double(shown[secondTurn]), 30.0, 1.0);
    // Forward again at x1/2, then normal play from the next unread picture.
    size_t third = secondTurn;
    // Ends at the first jump of more than one picture or once picture 60 is passed, whichever
    // comes first, which marks the end of the third pass.
    while (third + 1 < shown.size() && shown[third + 1] - shown[third] <= 1 && shown[third] <= 60)
        ++third;
    EXPECT_NEAR(double(third - secondTurn), 60.0, 3.0);
    ASSERT_LT(third + 2, shown.size());
    EXPECT_EQ(shown.back(), 119);
    // One second before the segment, one forward, two backward, two forward again, and the movie's
    // last two seconds, at 30 frames each.
    EXPECT_NEAR(double(shown.size()), 30 + 30 + 60 + 60 + 60, 6.0);
}

TEST(ExportFrameReader, ManyReverseSegmentsLastExactlyTheirResultLength)
{
    // Sixteen short reverse segments: each pass takes its exact share of the
    // result, so the frame count is the result length on the frame grid.
    FakeSource movie(300, 30);
    std::vector<Segment> list;
    for (int i = 0; i < 16; ++i)
        list.push_back(reverse(0.5 + i * 0.6, 0.8 + i * 0.6 + (i % 3) * 0.01));
    // Each lasts five times its length (x1, x1/2 backward, x1/2): 4 more. The
    // lengths are 0.3 s and 0.01 s for every second and 0.02 s for every third
    // of i % 3, together 16 x 0.3 + 5 x 0.03 = 4.95 s.
    const double result = 10.0 + 4 * 4.95;
    ExportFrameReader reader({{&movie, 0}}, list, 10.0, 3000);
    const auto shown = run(reader);
    EXPECT_NEAR(double(shown.size()), result * 30, 1.0);
}

TEST(ExportFrameReader, VariableRateFollowsEachPicturesOwnTime)
{
    // 30 pictures at 30 fps joined to 10 at 10 fps: 2 s at an average of 20 fps.
    std::vector<double> times;
    for (int i = 0; i < 30; ++i)
        times.push_back(i / 30.0);
    for (int i = 0; i <= 10; ++i)
        times.push_back(1.0 + i / 10.0);
    // The nominal rate of 20 fits neither stretch. A reader that spaced pictures by it would
    // expect picture 1 at 0.05 s instead of 0.033 s.
    FakeSource movie(times, 20);
    ExportFrameReader reader({{&movie, 0}}, {}, kNoEnd, 3000);
    const auto shown = drawn(run(reader));
    ASSERT_EQ(shown.size(), 60u);
    for (int k = 0; k < 30; ++k)
        EXPECT_EQ(shown[size_t(k)], k) << k;
    // Each picture of the slower stretch is shown for three frames.
    for (int k = 30; k < 60; ++k)
        EXPECT_EQ(shown[size_t(k)], 30 + (k - 30) / 3) << k;
}

TEST(ExportFrameReader, AMovieThatFailsEndsTheWalkWithItsReason)
{
    // A movie that stops after 40 of its 90 pictures: cut short, or a read error.
    struct Broken : FakeSource {
        explicit Broken(ReadStatus how) : FakeSource(90, 30), how(how) { }
        // Counts on next_ of the base class: pictures 0 to 39 are delivered as usual, and each
        // read after them reports the failure.
        ReadStatus readNext(MoviePicture* picture) override { return next_ >= 40 ? how : FakeSource::readNext(picture); }
        std::string errorString() const override { return "cannot read cut.mp4 beyond 1.33 s"; }
        ReadStatus how;
    };
    const std::pair<PictureSource::ReadStatus, ExportFrameReader::Step> cases[] = {
        {PictureSource::ReadStatus::StoppedEarly, ExportFrameReader::Step::StoppedEarly},
        {PictureSource::ReadStatus::Failed, ExportFrameReader::Step::Failed},
    };
    for (const auto& [how, step] : cases) {
        FakeSource good(90, 30);
        Broken broken(how);
        // The failing movie comes second, behind one that could go on, so the walk has to stop for
        // any of its movies and not just the first.
        ExportFrameReader reader({{&good, 0}, {&broken, 0}}, {}, kNoEnd, 3000);
        ExportFrameReader::Step end{};
        const auto shown = run(reader, 1, &end);
        EXPECT_EQ(end, step);
        EXPECT_EQ(shown.size(), 40u);
        EXPECT_EQ(reader.failureReason(), "cannot read cut.mp4 beyond 1.33 s");
    }
}

TEST(ExportFrameReader, EndsWithTheShorterMovie)
{
    FakeSource longer(90, 30), shorter(45, 30);
    ExportFrameReader reader({{&longer, 0}, {&shorter, 0}}, {}, kNoEnd, 3000);
    ExportFrameReader::Step end{};
    const auto shown = run(reader, 1, &end);
    EXPECT_EQ(shown.size(), 45u);
    EXPECT_EQ(end, ExportFrameReader::Step::Completed);
}

TEST(ExportFrameReader, AMovieWithoutFrameRateIsInvalid)
{
    FakeSource good(10, 30), bad(10, 0);
    EXPECT_TRUE(ExportFrameReader({{&good, 0}}, {}, kNoEnd, 3000).isValid());
    // One movie without a rate spoils the whole reader, even beside a good one; a reader without
    // movies is invalid too.
    EXPECT_FALSE(ExportFrameReader({{&good, 0}, {&bad, 0}}, {}, kNoEnd, 3000).isValid());
    EXPECT_FALSE(ExportFrameReader({}, {}, kNoEnd, 3000).isValid());
}

TEST(ExportTimelineWalk, EstimateCountsResultLengths)
{
    // 10 s with a 2 s slow segment at x1/2 gives 12 s; a reverse of 2 s with
    // passes 1, 1/2, 1/2 gives 18 s.
    EXPECT_EQ(TimelineWalk::estimatedFrameCount({segment(2, 4, 0.5f)}, 10, 30), 360);
    EXPECT_EQ(TimelineWalk::estimatedFrameCount({reverse(2, 4)}, 10, 30), 540);
    // A segment at rate 0 adds no frames and its span is dropped: 10 - 2 = 8 s at 30 fps is 240.
    EXPECT_EQ(TimelineWalk::estimatedFrameCount({segment(2, 4, 0)}, 10, 30), 240);
}

TEST(ExportFrameQueue, HoldsAtMostThreeFrames)
{
    ExportFrameQueue queue;
    std::atomic<int> pushed{0};
    std::atomic<bool> stop{false};
    std::thread producer([&] {
        for (int i = 0; i < 10; ++i) {
            OutputFrame frame;
            frame.addReference(numbered(i), 0);
            if (!queue.push(std::move(frame), [&] { return stop.load(); }))
                return;
            ++pushed;
        }
    });
    while (pushed.load() < 3)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(pushed.load(), 3);
    EXPECT_EQ(queue.count(), 3u);
    std::vector<int> got;
    for (int i = 0; i < 10; ++i) {
        auto frame = queue.pop([] { return false; });
        ASSERT_TRUE(frame);
        got.push_back(numberOf(*frame->getReference(0)));
    }
    producer.join();
    EXPECT_EQ(got, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_FALSE(queue.pop([] { return true; }));
}

TEST(ExportFrameQueue, StopReleasesAWaitingProducer)
{
    ExportFrameQueue queue;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(queue.push(OutputFrame{}, {}));
    std::atomic<bool> stop{false};
    std::thread producer([&] { EXPECT_FALSE(queue.push(OutputFrame{}, [&] { return stop.load(); })); });
    stop = true;
    queue.wake();
    producer.join();
    EXPECT_EQ(queue.count(), 3u);
}

} // namespace
