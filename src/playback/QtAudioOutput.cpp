/*
 * Plays queued sound through a Qt audio sink that lives on a thread of its own. write() fills a
 * byte queue on the caller's thread, and a timer on the output thread runs pump(), which moves
 * bytes into the sink and samples how much it has played. The control calls are carried out on
 * that thread and wait for it, apart from the volume change, which is only posted. lock_ guards
 * the queue, the flags and the time estimate, from which playedSeconds() makes a smooth time that
 * does not run backward between resets.
 */
#include "playback/QtAudioOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "common/LogSink.h"
#include "playback/SilentAudioOutput.h"

namespace orbalo {

namespace {

constexpr int kPumpIntervalMs = 5;
// A played-time sample further than this from the running estimate replaces it;
// nearer ones pull the estimate a tenth of the way.
constexpr double kResyncSeconds = 0.15;
constexpr double kSlewFactor = 0.1;

} // namespace

// sink, io and timer are used on the output thread alone and therefore without lock_. lastUSecs is
// the current sink's last reported time and starts at 0 with each new sink.
struct QtAudioOutput::Sink {
    QAudioDevice device;
    QAudioFormat format;
    QAudioSink* sink = nullptr;
    QIODevice* io = nullptr;
    QTimer* timer = nullptr;
    qint64 lastUSecs = 0;
};

// With wait set, the caller blocks until fn has run, so fn may capture locals by reference. Such a
// call from the output thread itself would deadlock.
template <typename Fn> void QtAudioOutput::onSinkThread(Fn fn, bool wait)
{
    QMetaObject::invokeMethod(context_, std::move(fn), wait ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
}

QtAudioOutput::QtAudioOutput() : thread_(std::make_unique<QThread>()), sink_(std::make_unique<Sink>())
{
    thread_->setObjectName(QStringLiteral("audio output"));
    // Has no parent, because Qt does not move an object with a parent to another thread.
    context_ = new QObject;
    context_->moveToThread(thread_.get());
    thread_->start();
    onSinkThread(
        [this] {
            // Created on the output thread, since a Qt timer can only be started and stopped on
            // the thread it belongs to.
            sink_->timer = new QTimer(context_);
            sink_->timer->setInterval(kPumpIntervalMs);
            QObject::connect(sink_->timer, &QTimer::timeout, context_, [this] { pump(); });
        },
        true);
}

QtAudioOutput::~QtAudioOutput()
{
    // The sink and timer must be deleted on their own thread while its event loop still runs, so
    // this comes before quit(). The timer goes before context_, its parent.
    onSinkThread(
        [this] {
            destroySink();
            delete sink_->timer;
            sink_->timer = nullptr;
            delete context_;
            context_ = nullptr;
        },
        true);
    thread_->quit();
    thread_->wait();
}

bool QtAudioOutput::open(int sampleRate, int channels, int bitsPerSample, bool floatSamples, std::size_t queueBytes)
{
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(channels);
    if (floatSamples && bitsPerSample == 32)
        format.setSampleFormat(QAudioFormat::Float);
    else if (bitsPerSample == 8)
        format.setSampleFormat(QAudioFormat::UInt8);
    else if (bitsPerSample == 16)
        format.setSampleFormat(QAudioFormat::Int16);
    else if (bitsPerSample == 32)
        format.setSampleFormat(QAudioFormat::Int32);
    else
        return false;

    bool ok = false;
    onSinkThread(
        [&] {
            destroySink();
            sink_->device = QMediaDevices::defaultAudioOutput();
            sink_->format = format;
            if (sink_->device.isNull() || !sink_->device.isFormatSupported(format))
                return;
            // A sink that cannot start means no usable device: try it once here.
            ok = createSink();
            destroySink();
        },
        true);

    std::lock_guard guard(lock_);
    opened_ = ok;
    if (!ok)
        return false;
    // Two channels of 16 bits make frames of 4 bytes, and at 48000 Hz a byte rate of 192000. The
    // capacity is rounded down to whole frames, so 1001 bytes become 1000.
    frameBytes_ = static_cast<std::size_t>(channels * bitsPerSample / 8);
    byteRate_ = static_cast<double>(sampleRate) * static_cast<double>(frameBytes_);
    capacity_ = queueBytes / frameBytes_ * frameBytes_;
    pending_.clear();
    pendingRead_ = 0;
    pushed_ = 0;
    sinkBase_ = 0;
    anchor_ = 0;
    lastPlayed_ = 0;
    begun_ = false;
    running_ = false;
    deviceName_ = sink_->device.description().toStdString();
    return true;
}

bool QtAudioOutput::createSink()
{
    Sink& s = *sink_;
    s.sink = new QAudioSink(s.device, s.format);
    {
        // Held only for reading the volume: the state handler connected below takes the same lock.
        std::lock_guard guard(lock_);
        s.sink->setVolume(volume_);
    }
    QObject::connect(s.sink, &QAudioSink::stateChanged, context_, [this](QAudio::State state) {
        if (sink_->sink == nullptr || state != QAudio::IdleState || sink_->sink->error() != QAudio::UnderrunError)
            return;
        std::lock_guard guard(lock_);
        // Running dry after finish() is the expected end of the sound and does not count.
        if (running_ && !finishing_)
            ++underruns_;
    });
    s.io = s.sink->start();
    s.lastUSecs = 0;
    if (s.io == nullptr || s.sink->error() == QAudio::OpenError) {
        destroySink();
        return false;
    }
    return true;
}

void QtAudioOutput::destroySink()
{
    Sink& s = *sink_;
    if (s.sink == nullptr)
        return;
    // Disconnected first, so that stopping the sink does not reach the state handler.
    s.sink->disconnect(context_);
    s.sink->stop();
    delete s.sink;
    s.sink = nullptr;
    s.io = nullptr;
    s.lastUSecs = 0;
}

void QtAudioOutput::start()
{
    onSinkThread(
        [this] {
            {
                std::lock_guard guard(lock_);
                if (!opened_)
                    return;
                running_ = true;
                finishing_ = false;
                // The estimate goes on from here, so the time spent paused is not counted as
                // played.
                anchorTime_ = Clock::now();
            }
            // After a failure the timer still starts, and pump() tries to create the sink again on
            // each tick.
            if (sink_->sink == nullptr && !createSink())
                logsink::write(LogLevel::Warning, "playback", "The audio output could not be started.");
            else if (sink_->sink->state() == QAudio::SuspendedState)
                sink_->sink->resume();
            sink_->timer->start();
            pump();
        },
        true);
}

void QtAudioOutput::pause()
{
    onSinkThread(
        [this] {
            sample();
            {
                std::lock_guard guard(lock_);
                if (running_) {
                    // Adds the time since the last anchor before running_ is cleared, because
                    // playedSeconds() leaves the wall clock out once it is.
                    anchor_ += std::chrono::duration<double>(Clock::now() - anchorTime_).count();
                    running_ = false;
                }
            }
            if (sink_->sink != nullptr)
                sink_->sink->suspend();
            sink_->timer->stop();
        },
        true);
}

void QtAudioOutput::resume()
{
    start();
}

void QtAudioOutput::finish()
{
    // Only marks that no more data is expected; what is queued still plays, and the next write
    // that takes bytes clears the mark.
    std::lock_guard guard(lock_);
    finishing_ = true;
}

void QtAudioOutput::reset()
{
    onSinkThread(
        [this] {
            // Dropping the sink also drops the sound it has buffered, which clearing the queue
            // alone would leave to be heard. The output stays opened, so start() can make a new
            // sink.
            destroySink();
            sink_->timer->stop();
            std::lock_guard guard(lock_);
            pending_.clear();
            pendingRead_ = 0;
            pushed_ = 0;
            sinkBase_ = 0;
            anchor_ = 0;
            lastPlayed_ = 0;
            begun_ = false;
            running_ = false;
            finishing_ = false;
        },
        true);
}

void QtAudioOutput::setVolume(float volume)
{
    volume = std::clamp(volume, 0.0f, 1.0f);
    {
        // Kept for sinks created later as well; the call below reaches only one that exists now.
        std::lock_guard guard(lock_);
        volume_ = volume;
    }
    onSinkThread(
        [this, volume] {
            if (sink_->sink != nullptr)
                sink_->sink->setVolume(volume);
        },
        false);
}

float QtAudioOutput::volume() const
{
    std::lock_guard guard(lock_);
    return volume_;
}

std::size_t QtAudioOutput::bytesFree() const
{
    std::lock_guard guard(lock_);
    const std::size_t queued = pending_.size() - pendingRead_;
    return queued < capacity_ ? (capacity_ - queued) / frameBytes_ * frameBytes_ : 0;
}

std::size_t QtAudioOutput::write(const char* data, std::size_t bytes)
{
    std::lock_guard guard(lock_);
    if (!opened_)
        return 0;
    const std::size_t queued = pending_.size() - pendingRead_;
    const std::size_t free = queued < capacity_ ? capacity_ - queued : 0;
    // Takes whole frames only, and maybe fewer than offered: with 10 bytes free and frames of 4
    // bytes it takes 8. The caller has to offer the rest again.
    const std::size_t taken = std::min(bytes, free) / frameBytes_ * frameBytes_;
    // Erasing moves the unread bytes to the front. Waiting until at least half has been read means
    // that no more bytes are moved than dropped.
    if (pendingRead_ > 0 && pendingRead_ >= pending_.size() / 2) {
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(pendingRead_));
        pendingRead_ = 0;
    }
    pending_.insert(pending_.end(), data, data + taken);
    if (taken > 0)
        finishing_ = false;
    return taken;
}

void QtAudioOutput::pump()
{
    Sink& s = *sink_;
    if (s.sink != nullptr && s.sink->state() == QAudio::StoppedState && s.sink->error() != QAudio::NoError) {
        // Writing to a sink after an error can hang it: start a new one.
        sample();
        {
            std::lock_guard guard(lock_);
            // A new sink counts from 0 again, so the time already reported becomes its base,
            // limited to the length of the sound pushed so far.
            sinkBase_ = std::min(lastPlayed_, byteRate_ > 0 ? static_cast<double>(pushed_) / byteRate_ : 0.0);
        }
        logsink::write(LogLevel::Warning, "playback", "The audio output failed and is started again.");
        destroySink();
    }
    if (s.sink == nullptr && !createSink())
        return;
    feed();
    sample();
}

void QtAudioOutput::feed()
{
    Sink& s = *sink_;
    std::lock_guard guard(lock_);
    if (!running_)
        return;
    // The sink stalls when it is fed just below its start threshold: give it
    // exactly what it asks for whenever enough is queued.
    const std::size_t queued = pending_.size() - pendingRead_;
    const std::size_t want = static_cast<std::size_t>(std::max<qsizetype>(0, s.sink->bytesFree()));
    const std::size_t take = std::min(queued, want) / frameBytes_ * frameBytes_;
    if (take > 0) {
        const qint64 done = s.io->write(pending_.data() + pendingRead_, static_cast<qint64>(take));
        // The sink may take less than offered or report an error; what it did not take stays
        // queued for the next pump.
        if (done > 0) {
            pendingRead_ += static_cast<std::size_t>(done);
            pushed_ += static_cast<std::size_t>(done);
        }
    }
}

void QtAudioOutput::sample()
{
    Sink& s = *sink_;
    if (s.sink == nullptr)
        return;
    const qint64 usecs = s.sink->processedUSecs();
    // An unchanged report says nothing new; until the next one the estimate runs on the wall
    // clock.
    if (usecs == s.lastUSecs)
        return;
    s.lastUSecs = usecs;
    const Clock::time_point now = Clock::now();
    std::lock_guard guard(lock_);
    begun_ = true;
    const double heard = sinkBase_ + static_cast<double>(usecs) / 1e6;
    const double predicted = anchor_ + (running_ ? std::chrono::duration<double>(now - anchorTime_).count() : 0.0);
    const double error = heard - predicted;
    // With 2.00 predicted, a report of 2.05 moves the estimate to 2.005, so small jitter hardly
    // shows, while a report of 2.30 is taken as it is.
    anchor_ = std::abs(error) > kResyncSeconds ? heard : predicted + kSlewFactor * error;
    anchorTime_ = now;
}

double QtAudioOutput::playedSeconds() const
{
    std::lock_guard guard(lock_);
    double played = anchor_;
    // The estimate runs on the wall clock only once the sink has begun to play.
    if (running_ && begun_)
        played += std::chrono::duration<double>(Clock::now() - anchorTime_).count();
    // No more can have been heard than was pushed: 384000 bytes at 192000 a second hold the time
    // at 2 s when the queue runs dry.
    if (byteRate_ > 0)
        played = std::min(played, static_cast<double>(pushed_) / byteRate_);
    // A downward correction makes the time stand still instead of stepping back. Only open() and
    // reset() set it back to 0, which a reader can take as a new run.
    lastPlayed_ = std::max(lastPlayed_, played);
    return lastPlayed_;
}

std::optional<std::string> QtAudioOutput::deviceName() const
{
    std::lock_guard guard(lock_);
    if (!opened_)
        return std::nullopt;
    return deviceName_;
}

int QtAudioOutput::underruns() const
{
    std::lock_guard guard(lock_);
    return underruns_;
}

std::unique_ptr<AudioOutput> makeDefaultAudioOutput()
{
    // Without an application object or an output device the silent output takes its place, so the
    // caller gets an output either way.
    if (QCoreApplication::instance() == nullptr || QMediaDevices::defaultAudioOutput().isNull())
        return std::make_unique<SilentAudioOutput>();
    return std::make_unique<QtAudioOutput>();
}

} // namespace orbalo
