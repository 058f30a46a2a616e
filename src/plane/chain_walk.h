// The walk from segment to segment along a chain, shared by SortPolys and
// allChains: which segments are linked at their ends, and which unplaced
// segment continues a chain from its end point.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "glyphline.h"
#include "plane/endpoint_grid.h"
#include "plane/scratch.h"

namespace glyphline {

// Two points coincide when both coordinates differ by less than tol.
inline bool coincide(double px, double py, double qx, double qy, double tol)
{
    return std::fabs(px - qx) < tol && std::fabs(py - qy) < tol;
}

inline SegXY reversed(const SegXY &s)
{
    return SegXY{s.x2, s.y2, s.x1, s.y1};
}

// A segment whose two ends coincide.
inline bool isShort(const SegXY &s, double tol)
{
    return coincide(s.x1, s.y1, s.x2, s.y2, tol);
}

// Walks over segs[0 .. n-1] (numbered from 0), keeping which are placed.
// Every answer is the one comparing every segment with every other gives;
// the grid (when it can be built) and the notes only make it cheaper.
class ChainWalk {
public:
    // Whether a segment's start and end are linked, by the rule of SortPolys's
    // start search: a segment j links i's start when i's start meets j's
    // start (only while no start link is known) or j's end; then i's end is
    // not looked at for this j. Otherwise j links i's end when i's end meets
    // j's end (only while no end link is known) or j's start.
    struct Links {
        bool start, end;
    };

    // One segment placed on the chain.
    struct Step {
        std::uint32_t seg;
        bool reversed;  // placed end for end
        SegXY placed;   // as placed: its start meets the chain's end
    };

    ChainWalk(const SegXY *segs, std::uint32_t n, double tol) : segs_(segs), n_(n), tol_(tol) {}

    // Obtains the placed flags, all clear, and, when it can, the grid. False
    // when not even the flags can be had.
    bool prepare(Scratch &scratch);

    bool indexed() const { return indexed_; }
    bool notesKnown() const { return notesKnown_; }

    // Notes, in one pass in the grid's memory order, what meets each end
    // point; links() and step() then mostly read these notes. Needs the grid.
    void noteWhatMeetsEachEnd();

    // Asks for the notes of segment i ahead of a call of links(i).
    void askAhead(std::uint32_t i) const;

    Links links(std::uint32_t i);

    // The links of every segment as far as the notes decide them, found in
    // one pass in the grid's order rather than segment by segment (whose
    // notes lie all over memory): out[i] has bit 0 set when segment i's
    // start is linked, bit 1 when its end is, or is kUndecided when links(i)
    // must work it out. Needs the notes.
    static constexpr std::uint8_t kUndecided = 4;
    void linksFromNotes(std::uint8_t *out) const;

    bool placed(std::uint32_t i)
    {
        if (unflagged_ > 0) flagPlaced();
        return placed_[i] != 0;
    }
    void place(std::uint32_t i);

    // The chain now ends at the given end (0 start, 1 end) of segment i.
    void endAt(std::uint32_t i, std::uint32_t end);
    // The chain now ends at a point that is no segment's end in the grid.
    void endAtPoint()
    {
        chainEnd_ = EndpointGrid::kNone;
        knownLeft_ = 0;
    }

    // Chains about to be walked from the given ends of the given segments
    // (0 start, 1 end; the end the walk leaves from): walks their plain
    // links side by side, up to kScoutSteps each, asking for the memory of
    // every entry on the way, and keeps the links it read. Each chain's own
    // walk would wait on one link after another; these walks wait on
    // several at once, and a walk that begins where one of them began then
    // reads its links from what was kept, so its steps no longer wait on
    // each other. It places nothing.
    static constexpr int kScouts = 8;
    static constexpr int kScoutSteps = 512;
    void scoutChains(const std::uint32_t *segs, const std::uint8_t *ends, int count);

    // Continues the chain from its end point (px, py): the lowest-numbered
    // unplaced segment that meets it, turned so that its start meets it (a
    // match at the segment's start preferred). With preferShort, a segment
    // whose two ends coincide goes before any other. The segment is placed
    // and becomes the chain's end. False when nothing meets (px, py).
    bool step(double px, double py, bool preferShort, Step &out);

private:
    static constexpr std::uint32_t kNoneMeets = EndpointGrid::kNone;
    static constexpr std::uint32_t kSeveral = EndpointGrid::kNone - 1;  // above every position and segment
    // Marks a position in following_ whose segment's near end has the very
    // bits of the point it follows (positions stay below 2^30).
    static constexpr std::uint32_t kAtThisPoint = 1u << 30;

    // The entry a noted link leads to when it is a plain one (one segment
    // meets), or kNone.
    static std::uint32_t plainTarget(std::uint32_t follows)
    {
        return follows < kSeveral ? follows & ~kAtThisPoint : EndpointGrid::kNone;
    }
    // Where a chain at entry i goes on along a plain link, or kNone.
    std::uint32_t plainNext(std::uint32_t i) const { return plainTarget(following_[i]); }

    static bool samePoint(const EndpointGrid::Entry &a, const EndpointGrid::Entry &b)
    {
        return std::bit_cast<std::uint64_t>(a.x) == std::bit_cast<std::uint64_t>(b.x) &&
               std::bit_cast<std::uint64_t>(a.y) == std::bit_cast<std::uint64_t>(b.y);
    }

    void moveScout();
    // The first entry at or after at, and before last, that is not taken
    // (last when there is none); at is taken.
    std::uint32_t pastTaken(std::uint32_t at, std::uint32_t last);

    static constexpr std::uint8_t kTaken = 1;
    // Taken, and skip_ holds where the run of taken entries beginning here
    // ends within its bucket.
    static constexpr std::uint8_t kTakenSkip = 2;

    const SegXY *segs_;
    std::uint32_t n_;
    double tol_;
    EndpointGrid grid_;
    bool indexed_ = false;
    bool notesKnown_ = false;
    std::uint8_t *placed_ = nullptr;  // by segment
    // Segments placed by steps along plain links whose flags in placed_ are
    // not written yet: the walk itself reads taken_, so the scattered
    // writes to placed_ are made together, away from the walk's reads.
    static constexpr int kUnflaggedMax = 256;
    std::uint32_t unflaggedSegs_[kUnflaggedMax];
    int unflagged_ = 0;
    void flagPlaced();
    std::uint32_t firstUnplaced_ = 0;  // no segment below it is unplaced
    std::uint32_t shortsLeft_ = 0;     // unplaced short segments, counted only without the grid
    // The same by grid entry, for both ends of a placed segment: the walk
    // asks about the entries it is at, which lie together in memory, where
    // their segments' flags lie anywhere.
    std::uint8_t *taken_ = nullptr;
    std::uint32_t *skip_ = nullptr;

    // For entry i, meets_[i] is the segment of the one entry of another
    // segment that coincides with it, kNoneMeets when there is none and
    // kSeveral when there are more. following_[i] is where a chain arriving
    // at entry i goes on: the far end's entry of that one segment, or
    // kNoneMeets, or kSeveral when the grid must be asked (marked with
    // kAtThisPoint when that segment's near end is entry i's very point). A
    // walk along a plain chain then reads one small array per step.
    std::uint32_t *meets_ = nullptr;
    std::uint32_t *following_ = nullptr;

    // The chain's end is always an end of the segment placed last; when that
    // is indexed, its position in the grid is kept, and the next lookup
    // starts from there instead of from the coordinates.
    std::uint32_t chainEnd_ = EndpointGrid::kNone;
    // Along a plain chain the next entries are known from following_ alone,
    // so a scout runs a few steps ahead of the walk and asks for their
    // memory: the walk then finds them in the cache instead of waiting for
    // each in turn. scout_ is lead_ steps ahead of chainEnd_, kNone once it
    // has met a mark (the walk will stop or look up there).
    std::uint32_t scout_ = EndpointGrid::kNone;
    int lead_ = 0;

    // The plain links scoutChains read: from entry scoutedFrom_[k] on,
    // following_ of each entry along the chain, scoutedSteps_[k] of them.
    // following_ never changes once noted, so a walk at scoutedFrom_[k]
    // may take them in place of following_ for as long as it goes from
    // plain link to plain link: then known_ points to the next one, and
    // knownLeft_ counts those left (0 when the walk reads following_).
    std::uint32_t scoutedFrom_[kScouts];
    int scoutedSteps_[kScouts] = {};
    std::uint32_t scoutedLinks_[kScouts][kScoutSteps];
    const std::uint32_t *known_ = nullptr;
    int knownLeft_ = 0;
};

}  // namespace glyphline
