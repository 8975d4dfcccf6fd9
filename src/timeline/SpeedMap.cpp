/*
 * Lays a segment list out as a row of pieces that follow one another in result time, then answers
 * time questions by finding a piece and scaling by its rate. The SpeedMap constructor fills the
 * row once through PieceRow, and the queries only read it. From result to timeline, pieceAt picks
 * the piece and sourceTimeIn computes inside it; resultTimeAt and passOver go from timeline to
 * result. The row is never empty, as the last piece is added even at zero length.
 */
#include "timeline/SpeedMap.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orbalo {

namespace timeline {

namespace {

class PieceRow {
public:
    void add(Span source, double rate, bool backward, std::optional<size_t> segment,
             std::optional<Segment::Pass> pass)
    {
        // The negated tests also turn away NaN, and a rate of 0 never reaches the division below.
        if (!(rate > 0.0) || !(source.end > source.start))
            return;
        Piece piece{source, rate, backward, segment, pass, {resultTime_, 0.0}};
        // The exact end is carried on; only an output grid rounds it.
        resultTime_ += source.length() / rate;
        piece.result.end = resultTime_;
        pieces_.push_back(piece);
    }
    // The stretch at normal speed after the last segment, kept when empty.
    void addLast(Span source)
    {
        // resultTime_ is not advanced here, so nothing may be added after this piece.
        Piece piece{source, 1.0, false, std::nullopt, std::nullopt, {resultTime_, resultTime_ + source.length()}};
        pieces_.push_back(piece);
    }

    std::vector<Piece> take() { return std::move(pieces_); }

private:
    double resultTime_ = 0.0;
    std::vector<Piece> pieces_;
};

} // namespace

// A backward piece over 2 to 4 s at rate 0.5 lasts 4 s; 1 s into it 0.5 s are travelled, so it
// shows 3.5 s.
double Piece::sourceTimeAt(double resultTime) const
{
    const double elapsed = std::clamp(resultTime - result.start, 0.0, result.length());
    const double travelled = elapsed * rate;
    if (backward)
        return std::max(source.end - travelled, source.start);
    return std::min(source.start + travelled, source.end);
}

SpeedMap::SpeedMap(const std::vector<Segment>& segments, double timelineLength)
    : timelineLength_(std::isnan(timelineLength) ? std::numeric_limits<double>::infinity()
                                                 : std::max(0.0, timelineLength))
{
    // Indices are sorted, not segments, so that a piece can name its segment by its place in the
    // caller's list.
    std::vector<size_t> order(segments.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return segments[a].span.start < segments[b].span.start; });

    PieceRow row;
    double cursor = 0.0; // where the timeline has been shown up to
    for (size_t index : order) {
        const Segment& segment = segments[index];
        // On a 4 s timeline, segments 1 to 3 and 2 to 5 become 1 to 3 and 3 to 4. One wholly under
        // an earlier one comes out empty and is skipped.
        const Span span{std::max(segment.span.start, cursor), std::min(segment.span.end, timelineLength_)};
        if (!(span.end > span.start))
            continue;
        row.add({cursor, span.start}, 1.0, false, std::nullopt, std::nullopt);
        if (segment.isReverse()) {
            row.add(span, segment.passes[0].value, false, index, Segment::kForwardPass);
            row.add(span, segment.passes[1].value, true, index, Segment::kBackwardPass);
            row.add(span, segment.passes[2].value, false, index, Segment::kForwardAgainPass);
        } else {
            row.add(span, segment.rate.value, false, index, std::nullopt);
        }
        // The cursor moves on even when add took no pass, which leaves a stretch of the timeline
        // without a piece.
        cursor = span.end;
    }
    row.addLast({cursor, std::max(cursor, timelineLength_)});
    pieces_ = row.take();
}

size_t SpeedMap::pieceAt(double resultTime) const
{
    // A shared boundary belongs to the later piece: with starts 0, 2 and 6, time 2 gives index 1
    // and 1.9 gives 0.
    auto after = std::upper_bound(pieces_.begin(), pieces_.end(), resultTime,
                                  [](double r, const Piece& piece) { return r < piece.result.start; });
    return after == pieces_.begin() ? 0 : size_t(after - pieces_.begin()) - 1;
}

double SpeedMap::sourceTimeIn(size_t piece, double resultTime) const
{
    const Piece& p = pieces_[std::min(piece, pieces_.size() - 1)];
    if (&p == &pieces_.back() && resultTime > p.result.end)
        return p.source.end + (resultTime - p.result.end);
    return p.sourceTimeAt(resultTime);
}

double SpeedMap::sourceTimeAt(double resultTime) const
{
    return sourceTimeIn(pieceAt(resultTime), resultTime);
}

double SpeedMap::resultTimeAt(double t, Segment::Pass pass) const
{
    if (t < 0.0)
        return t;
    const Piece& last = pieces_.back();
    if (t > last.source.end)
        return last.result.end + (t - last.source.end);
    // Both ends count and the first match wins, so a reverse segment's end, asked for in the first
    // pass, gives the end of that pass, not the start of the piece after the third.
    auto covers = [t](const Piece& piece) { return piece.source.start <= t && t <= piece.source.end; };
    const Piece* found = nullptr;
    // Inside a reverse segment, in the pass asked for.
    if (pass != Segment::kForwardPass)
        for (const Piece& piece : pieces_)
            if (!found && piece.pass == pass && covers(piece))
                found = &piece;
    // Otherwise the first piece over t (a reverse segment's first pass).
    for (const Piece& piece : pieces_)
        if (!found && covers(piece))
            found = &piece;
    if (!found)
        return t;
    const double travelled = found->backward ? found->source.end - t : t - found->source.start;
    return found->result.start + travelled / found->rate;
}

std::vector<Piece> SpeedMap::passOver(Span span, Segment::Pass pass) const
{
    const Segment::Pass wanted = pass == Segment::kForwardAgainPass ? pass : Segment::kForwardPass;
    std::vector<Piece> row;
    double cursor = span.start;
    // Cuts a piece to run from the cursor to end, then moves the cursor. Source 2 to 4 at rate 0.5
    // from result 2, cut to 3 to 4, gets result 4 to 6.
    auto add = [&](const Piece& from, double end) {
        Piece piece = from;
        piece.source = {cursor, end};
        piece.result = {from.result.start + (cursor - from.source.start) / from.rate,
                        from.result.start + (end - from.source.start) / from.rate};
        row.push_back(piece);
        cursor = end;
    };
    // Off the timeline (and where a pass takes no time): normal speed.
    auto addNormal = [&](double end) {
        if (end > cursor)
            add(Piece{{cursor, end}, 1.0, false, std::nullopt, std::nullopt, {resultTimeAt(cursor), 0.0}}, end);
    };
    for (const Piece& piece : pieces_) {
        if (cursor >= span.end)
            break;
        if ((piece.pass && *piece.pass != wanted) || piece.source.end <= cursor)
            continue;
        if (piece.source.start >= span.end)
            break;
        addNormal(piece.source.start);
        add(piece, std::min(piece.source.end, span.end));
    }
    addNormal(span.end);
    return row;
}

int64_t SpeedMap::unitAt(double resultTime, double unitsPerSecond)
{
    // Halves round away from zero: 1.5 s at 25 units per second is 37.5 and gives 38.
    return static_cast<int64_t>(std::llround(resultTime * (unitsPerSecond > 0 ? unitsPerSecond : 1.0)));
}

} // namespace timeline

} // namespace orbalo
