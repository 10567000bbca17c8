/*
 * Works out which part of a plan can be seen from a point past walls, and joins, cuts and measures
 * the regions that result. For visibility, walls are clipped to a box round the eye, cut where
 * they cross, and swept by angle into a ring, which can then be intersected with a camera-like
 * sector. Regions go through Boost.Geometry for the set operations and come back as plain points;
 * rings are open here and closed there. Input that cannot be worked with mostly gives an empty
 * result, so callers test for emptiness.
 */
#include "records/PlanGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// Boost.Geometry's templates draw maybe-uninitialized warnings from GCC at their instantiation,
// the end of this file; they are about the library's own box state, not this code.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <boost/geometry/geometries/multi_polygon.hpp>

namespace quellon {
namespace {

namespace bg = boost::geometry;
using BPoint = bg::model::d2::point_xy<double>;
using BPolygon = bg::model::polygon<BPoint>;
using BRegion = bg::model::multi_polygon<BPolygon>;

constexpr double kPi = std::numbers::pi;
// Lengths below this (a micrometre) count as nothing: a wall this close to the eye passes
// through it, pieces this short are dropped, points this close are one.
constexpr double kTiny = 1e-6;

PlanPoint operator-(PlanPoint a, PlanPoint b) { return {a.x - b.x, a.y - b.y}; }
PlanPoint operator+(PlanPoint a, PlanPoint b) { return {a.x + b.x, a.y + b.y}; }
PlanPoint operator*(PlanPoint a, double s) { return {a.x * s, a.y * s}; }
// Positive when b lies at the larger angle, turning from the x axis towards the y axis, and zero
// when the two are parallel. The sweep, the areas and the ear test all rest on this sign or size.
double cross(PlanPoint a, PlanPoint b) { return a.x * b.y - a.y * b.x; }
double dot(PlanPoint a, PlanPoint b) { return a.x * b.x + a.y * b.y; }
double length(PlanPoint a) { return std::hypot(a.x, a.y); }
bool finite(PlanPoint a) { return std::isfinite(a.x) && std::isfinite(a.y); }

// Boost's default rings are closed, so the first point is repeated at the end. The winding is
// passed on as it is; a caller that cannot vouch for it has to run bg::correct before an overlay.
BPolygon toBoost(const PlanPolygon& polygon) {
    BPolygon out;
    auto fill = [](const PlanRing& ring, auto& target) {
        for (const PlanPoint& p : ring) target.push_back(BPoint(p.x, p.y));
        if (!ring.empty()) target.push_back(BPoint(ring.front().x, ring.front().y));
    };
    fill(polygon.outer, out.outer());
    for (const PlanRing& hole : polygon.holes) {
        out.inners().emplace_back();
        fill(hole, out.inners().back());
    }
    return out;
}

BRegion toBoost(const PlanRegion& region) {
    BRegion out;
    for (const PlanPolygon& polygon : region) out.push_back(toBoost(polygon));
    return out;
}

PlanRing fromBoostRing(const auto& ring) {
    PlanRing out;
    for (const BPoint& p : ring) out.push_back({p.x(), p.y()});
    // Takes off the closing point that toBoost adds; otherwise each trip through Boost would
    // lengthen the ring by one point.
    if (out.size() > 1 && out.front() == out.back()) out.pop_back();
    return out;
}

PlanRegion fromBoost(const BRegion& region) {
    PlanRegion out;
    for (const BPolygon& polygon : region) {
        PlanPolygon p{fromBoostRing(polygon.outer()), {}};
        for (const auto& inner : polygon.inners()) p.holes.push_back(fromBoostRing(inner));
        out.push_back(std::move(p));
    }
    return out;
}

bool usable(const PlanRegion& region) {
    for (const PlanPolygon& polygon : region) {
        for (const PlanPoint& p : polygon.outer)
            if (!finite(p)) return false;
        for (const PlanRing& hole : polygon.holes)
            for (const PlanPoint& p : hole)
                if (!finite(p)) return false;
    }
    return true;
}

// One of Boost.Geometry's set operations on two regions; a region with a coordinate that is not
// a number, or one the overlay cannot take, gives nothing rather than ending the program.
template <typename Operation>
PlanRegion overlay(const PlanRegion& a, const PlanRegion& b, Operation operation) {
    if (!usable(a) || !usable(b)) return {};
    BRegion out;
    try {
        operation(toBoost(a), toBoost(b), out);
    } catch (const bg::exception&) {
        return {};
    }
    return fromBoost(out);
}

// The part of a segment inside an axis-aligned box (Liang-Barsky); nothing when it lies outside.
std::optional<PlanSegment> clipToBox(const PlanSegment& s, PlanPoint low, PlanPoint high) {
    const PlanPoint d = s.to - s.from;
    double t0 = 0, t1 = 1;
    // A point at t is inside side i where t * p[i] <= q[i]. A negative p enters the box there and
    // raises t0, a positive one leaves it and lowers t1. From (-5, 0) to (5, 0) in a box from -1
    // to 1, the x sides give t0 = 0.4 and t1 = 0.6, so (-1, 0) to (1, 0) remains.
    const double p[4] = {-d.x, d.x, -d.y, d.y};
    const double q[4] = {s.from.x - low.x, high.x - s.from.x, s.from.y - low.y, high.y - s.from.y};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this side, so no t can be divided out: the segment is wholly beyond it or
        // not cut by it. One lying on the side itself has q = 0 and is kept.
        if (p[i] == 0) {
            if (q[i] < 0) return std::nullopt;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return std::nullopt;
    }
    return PlanSegment{s.from + d * t0, s.from + d * t1};
}

// The segments cut where they cross or touch one another, so that no two pieces cross: between
// two events of the sweep the nearest piece then stays the nearest.
std::vector<PlanSegment> splitAtCrossings(const std::vector<PlanSegment>& segments) {
    // For each segment, the places to cut it, as fractions of its length.
    std::vector<std::vector<double>> cuts(segments.size());
    for (size_t i = 0; i < segments.size(); ++i) {
        const PlanPoint p = segments[i].from, r = segments[i].to - segments[i].from;
        for (size_t j = i + 1; j < segments.size(); ++j) {
            const PlanPoint q = segments[j].from, s = segments[j].to - segments[j].from;
            const double denominator = cross(r, s);
            // Measured against both lengths, the cross product is the sine of the angle between
            // the segments, so the limit does not depend on scale. A segment of zero length also
            // stops here, before the divisions by length below.
            if (std::abs(denominator) <= 1e-12 * length(r) * length(s)) continue;  // parallel: never cross
            const double t = cross(q - p, s) / denominator, u = cross(q - p, r) / denominator;
            // kTiny as a fraction of each segment, so that the same micrometre applies to long and
            // short walls. A wall that ends halfway along another has t = 1 and u = 0.5: only the
            // other one is cut.
            const double slackT = kTiny / length(r), slackU = kTiny / length(s);
            if (t < -slackT || t > 1 + slackT || u < -slackU || u > 1 + slackU) continue;
            if (t > slackT && t < 1 - slackT) cuts[i].push_back(t);
            if (u > slackU && u < 1 - slackU) cuts[j].push_back(u);
        }
    }
    std::vector<PlanSegment> pieces;
    for (size_t i = 0; i < segments.size(); ++i) {
        std::vector<double>& at = cuts[i];
        // With the two ends added, an uncut segment comes out as one piece, and cuts at 0.25 and
        // 0.6 give three: 0 to 0.25, 0.25 to 0.6 and 0.6 to 1.
        at.push_back(0);
        at.push_back(1);
        std::sort(at.begin(), at.end());
        const PlanPoint d = segments[i].to - segments[i].from;
        for (size_t k = 0; k + 1 < at.size(); ++k) {
            const PlanSegment piece{segments[i].from + d * at[k], segments[i].from + d * at[k + 1]};
            // Several walls through one point leave equal cuts, whose pieces have no length and no
            // direction.
            if (length(piece.to - piece.from) > kTiny) pieces.push_back(piece);
        }
    }
    return pieces;
}

double angleOf(PlanPoint v) { return std::atan2(v.y, v.x); }

// An angle taken to [0, 2 pi) from `start`.
double relativeAngle(double angle, double start) {
    // fmod keeps the sign of its first argument, so the result may be negative: angle -3 from
    // start 1 gives -4, which becomes about 2.28.
    double r = std::fmod(angle - start, 2 * kPi);
    if (r < 0) r += 2 * kPi;
    return r;
}

// The sweep itself: the pieces cross nowhere and none passes through the eye; together with the
// box they close all round it.
class VisibilitySweep {
public:
    VisibilitySweep(PlanPoint eye, std::vector<PlanSegment> pieces) : eye_(eye), pieces_(std::move(pieces)) {}

    // Turns a ray once round the eye, keeps the set of pieces it crosses, and puts out corners
    // only where the nearest piece changes. The start must be chosen before the events are made,
    // since their angles count from it. An object serves one run: the events and the ring are not
    // cleared.
    PlanRing run() {
        chooseStart();
        makeEvents();
        if (events_.empty()) return {};
        // Events at one angle are applied together before anything is looked up. Where one wall
        // ends and the next begins at a shared corner, the ray would otherwise see through a gap
        // that is not there.
        std::vector<size_t> groupStarts;
        for (size_t i = 0; i < events_.size(); ++i)
            if (i == 0 || events_[i].angle != events_[i - 1].angle) groupStarts.push_back(i);

        // A ray between the start and the first event. makeEvents has already activated the pieces
        // that lie across the start.
        int nearest = nearestAt(events_.front().angle / 2);
        for (size_t g = 0; g < groupStarts.size(); ++g) {
            const size_t begin = groupStarts[g], end = g + 1 < groupStarts.size() ? groupStarts[g + 1] : events_.size();
            for (size_t i = begin; i < end; ++i) setActive(events_[i].piece, events_[i].opens);
            const double here = events_[begin].angle;
            // After the last group comes the first one again, a full turn later.
            const double next = end < events_.size() ? events_[end].angle : events_.front().angle + 2 * kPi;
            // Looked up midway between two events, where no piece begins or ends; on the event's
            // own ray, pieces that share a corner would be equally near.
            const int after = nearestAt((here + next) / 2);
            if (after != nearest) {
                // Both points lie on the same ray: where the old piece is left and where the new
                // one is met. Past the free end of a wall they form the edge of its shadow; at a
                // shared corner they fall together and emit keeps one.
                if (nearest >= 0) emit(hit(nearest, here));
                if (after >= 0) emit(hit(after, here));
                nearest = after;
            }
        }
        // emit compares a point only with the one before it, so the last and the first are
        // compared here.
        if (ring_.size() > 1 && length(ring_.front() - ring_.back()) < kTiny) ring_.pop_back();
        return ring_;
    }

private:
    // The moment the ray reaches one end of a piece, which then joins the active pieces or leaves
    // them.
    struct Event {
        double angle;  // from start_, in [0, 2 pi)
        int piece;
        bool opens;
    };

    // The start ray lies in the middle of the widest gap between the pieces' end angles, so that
    // no event falls on it.
    void chooseStart() {
        std::vector<double> angles;
        for (const PlanSegment& s : pieces_) {
            angles.push_back(angleOf(s.from - eye_));
            angles.push_back(angleOf(s.to - eye_));
        }
        if (angles.empty()) return;
        std::sort(angles.begin(), angles.end());
        // The gap that runs over from the largest angle to the smallest is tried first. For -3, 0
        // and 1 it is about 2.28; the gap of 3 between -3 and 0 is wider, so the start becomes
        // -1.5.
        double widest = angles.front() + 2 * kPi - angles.back();
        start_ = angles.back() + widest / 2;
        for (size_t i = 1; i < angles.size(); ++i)
            if (angles[i] - angles[i - 1] > widest) {
                widest = angles[i] - angles[i - 1];
                start_ = angles[i - 1] + widest / 2;
            }
    }

    void makeEvents() {
        // Sized before the loop, because setActive is already called inside it.
        active_.assign(pieces_.size(), false);
        position_.assign(pieces_.size(), 0);
        for (size_t i = 0; i < pieces_.size(); ++i) {
            const double a = relativeAngle(angleOf(pieces_[i].from - eye_), start_);
            const double b = relativeAngle(angleOf(pieces_[i].to - eye_), start_);
            const double low = std::min(a, b), high = std::max(a, b);
            const int piece = static_cast<int>(i);
            // Seen from an eye that is not on it, a piece spans less than half a turn, so a larger
            // difference means that it crosses the start ray. With ends at 0.2 and 6.0 it is
            // active from the start, closes at 0.2 and opens again at 6.0.
            if (high - low < kPi) {
                events_.push_back({low, piece, true});
                events_.push_back({high, piece, false});
            } else {  // the piece lies across the start ray
                setActive(piece, true);
                events_.push_back({low, piece, false});
                events_.push_back({high, piece, true});
            }
        }
        std::sort(events_.begin(), events_.end(), [](const Event& x, const Event& y) { return x.angle < y.angle; });
    }

    void setActive(int piece, bool on) {
        // Keeps a piece from being listed twice, or removed when it is not listed.
        if (active_[piece] == on) return;
        active_[piece] = on;
        if (on) {
            position_[piece] = activeList_.size();
            activeList_.push_back(piece);
        } else {
            // Removal without a search: the last entry moves into the freed place and its position
            // is put right. This also works when the piece is itself the last. The order of
            // activeList_ therefore means nothing, and nearestAt looks at all of it.
            const size_t at = position_[piece];
            activeList_[at] = activeList_.back();
            position_[activeList_[at]] = at;
            activeList_.pop_back();
        }
    }

    PlanPoint ray(double relative) const {
        const double angle = start_ + relative;
        return {std::cos(angle), std::sin(angle)};
    }

    // How far along the ray the line of a piece lies (infinite when parallel).
    double along(int piece, PlanPoint direction) const {
        const PlanSegment& s = pieces_[piece];
        const PlanPoint e = s.to - s.from;
        const double denominator = cross(direction, e);
        if (denominator == 0) return INFINITY;
        // Solves for the point that the ray and the piece's line share; crossing with e removes
        // the unknown along the piece. The direction has length 1, so the result is a distance
        // from the eye, negative when the line is met behind it.
        return cross(s.from - eye_, e) / denominator;
    }

    int nearestAt(double relative) const {
        const PlanPoint direction = ray(relative);
        int best = -1;
        double bestDistance = INFINITY;
        for (int piece : activeList_) {
            const double d = along(piece, direction);
            // Leaves out lines met behind the eye, and parallel ones too, since infinity is not
            // less than infinity. If nothing remains the answer is -1, which run checks before it
            // asks for a hit.
            if (d > 0 && d < bestDistance) {
                bestDistance = d;
                best = piece;
            }
        }
        return best;
    }

    PlanPoint hit(int piece, double relative) const {
        const PlanPoint direction = ray(relative);
        const double d = along(piece, direction);
        // A ray parallel to the piece has no hit to compute; an end of the piece keeps the ring's
        // coordinates finite.
        if (!std::isfinite(d)) return pieces_[piece].from;
        return eye_ + direction * d;
    }

    void emit(PlanPoint p) {
        if (ring_.empty() || length(ring_.back() - p) >= kTiny) ring_.push_back(p);
    }

    PlanPoint eye_;
    std::vector<PlanSegment> pieces_;
    double start_ = 0;
    std::vector<Event> events_;
    std::vector<bool> active_;
    std::vector<int> activeList_;
    std::vector<size_t> position_;
    PlanRing ring_;
};

// A ring that is known not to cross itself as a region, its orientation put right. A
// visibility polygon may touch itself where a wall's end meets the ray past another, which
// the overlays take as it is.
PlanRegion correctedRegion(const PlanRing& ring) {
    PlanRegion region{PlanPolygon{ring, {}}};
    if (ring.size() < 3 || !usable(region)) return {};
    BRegion b = toBoost(region);
    // Boost's overlays expect outer rings clockwise and holes the other way by default; correct
    // reverses those that run otherwise. It does not undo crossings, which is why regionOf tests
    // for them first.
    bg::correct(b);
    return fromBoost(b);
}

}  // namespace

// A line of n points gives n - 1 segments, and one of a single point or none gives nothing.
// Testing i + 1 < size() avoids size() - 1, which would wrap round for an empty line.
std::vector<PlanSegment> segmentsOf(const std::vector<std::vector<PlanPoint>>& polylines) {
    std::vector<PlanSegment> out;
    for (const std::vector<PlanPoint>& line : polylines)
        for (size_t i = 0; i + 1 < line.size(); ++i) out.push_back({line[i], line[i + 1]});
    return out;
}

double distanceToSegment(PlanPoint point, const PlanSegment& segment) {
    const PlanPoint d = segment.to - segment.from;
    const double squared = dot(d, d);
    // The foot of the perpendicular as a fraction of the segment, held to its ends. For (5, 3) and
    // the segment (0, 0) to (2, 0) it is 2.5, held to 1, so the distance is measured to (2, 0):
    // about 4.24. A segment of no length is measured from its start.
    const double t = squared > 0 ? std::clamp(dot(point - segment.from, d) / squared, 0.0, 1.0) : 0.0;
    return length(point - (segment.from + d * t));
}

PlanRing visibilityPolygon(PlanPoint eye, const std::vector<PlanSegment>& walls, double reach) {
    if (!finite(eye) || !std::isfinite(reach) || reach <= 0) return {};
    const PlanPoint low{eye.x - reach, eye.y - reach}, high{eye.x + reach, eye.y + reach};
    // The sides of the box are walls like the others, so that every ray meets something and the
    // ring closes. The limit is thus a square, not a circle: with a reach of 10 its corners are
    // about 14.1 away.
    std::vector<PlanSegment> segments{{low, {high.x, low.y}},
                                      {{high.x, low.y}, high},
                                      {high, {low.x, high.y}},
                                      {{low.x, high.y}, low}};
    for (const PlanSegment& wall : walls) {
        if (!finite(wall.from) || !finite(wall.to)) continue;
        const std::optional<PlanSegment> inside = clipToBox(wall, low, high);
        if (inside && length(inside->to - inside->from) > kTiny) segments.push_back(*inside);
    }
    std::vector<PlanSegment> pieces;
    // Pieces are judged after the cutting, so a wall that passes through the eye loses only the
    // piece that does so.
    for (const PlanSegment& piece : splitAtCrossings(segments)) {
        if (distanceToSegment(eye, piece) < kTiny) continue;  // through the eye: seen edge-on
        // Compares the sine of the angle between the two ends. Such a piece would open and close
        // at almost the same angle and hide nothing.
        if (std::abs(cross(piece.from - eye, piece.to - eye)) < 1e-12 * length(piece.from - eye) * length(piece.to - eye))
            continue;  // in line with the eye: seen edge-on
        pieces.push_back(piece);
    }
    return VisibilitySweep(eye, std::move(pieces)).run();
}

// Heading 0 is (0, -1), which is up where y grows downwards, and 90 is (1, 0), to the right.
PlanPoint headingDirection(double headingDeg) {
    const double h = headingDeg * kPi / 180;
    return {std::sin(h), -std::cos(h)};
}

double headingTowards(PlanPoint from, PlanPoint to) {
    const PlanPoint d = to - from;
    // The inverse of headingDirection, hence the swapped arguments and the minus. atan2 gives -90
    // for a point straight to the left, which becomes 270.
    double heading = std::atan2(d.x, -d.y) * 180 / kPi;
    if (heading < 0) heading += 360;
    return heading;
}

// Builds a partial sector as one ring: along the far arc, then back along the near arc, or to the
// eye itself when there is no near limit to speak of. A full circle is an outer ring with the near
// circle as a hole. Arguments it refuses give a polygon without points, which visibleSector
// recognises by its size.
PlanPolygon annularSector(PlanPoint eye, double headingDeg, double angleDeg, double nearMetres, double farMetres) {
    PlanPolygon sector;
    if (!finite(eye) || !std::isfinite(headingDeg) || !std::isfinite(angleDeg) || !std::isfinite(nearMetres) ||
        !std::isfinite(farMetres) || angleDeg <= 0 || farMetres <= std::max(nearMetres, 0.0))
        return sector;
    const bool whole = angleDeg >= 360;
    const double angle = std::min(angleDeg, 360.0);
    const double centre = angleOf(headingDirection(headingDeg)), half = angle / 2 * kPi / 180;
    // Steps of at most one degree: 90 degrees give 90 steps and 91 points, half a degree gives one
    // step. The chords run slightly inside the true arc, by about 0.4 mm at 10 m.
    const int steps = std::max(1, static_cast<int>(std::ceil(angle)));
    // The arc at a radius, every step of it, or every step but the last on a whole circle (whose
    // last point is its first).
    auto arc = [&](PlanRing& ring, double radius, bool forwards) {
        for (int i = 0; i <= steps - (whole ? 1 : 0); ++i) {
            const int k = forwards ? i : steps - i;
            const double a = centre - half + 2 * half * k / steps;
            ring.push_back({eye.x + radius * std::cos(a), eye.y + radius * std::sin(a)});
        }
    };
    arc(sector.outer, farMetres, true);
    if (whole) {
        if (nearMetres > kTiny) {
            sector.holes.emplace_back();
            arc(sector.holes.back(), nearMetres, false);
        }
    } else if (nearMetres > kTiny) {
        arc(sector.outer, nearMetres, false);
    } else {
        sector.outer.push_back(eye);
    }
    return sector;
}

PlanRegion visibleSector(const PlanRing& visible, PlanPoint eye, double headingDeg, double angleDeg,
                         double nearMetres, double farMetres) {
    PlanPolygon sector = annularSector(eye, headingDeg, angleDeg, nearMetres, farMetres);
    if (sector.outer.size() < 3) return {};
    BPolygon b = toBoost(sector);
    // The winding from annularSector has not been matched to Boost's, and intersect does not
    // correct its operands.
    bg::correct(b);
    return intersect(correctedRegion(visible), fromBoost(BRegion{b}));
}

PlanRegion regionOf(const PlanRing& ring) {
    // The area rules out rings whose points all lie on one line. A figure of eight with unequal
    // loops still has an area, so the crossing test is needed as well.
    if (ring.size() < 3 || area(ring) <= 0 || crossesItself(ring)) return {};
    return correctedRegion(ring);
}

double area(const PlanRing& ring) {
    // The sum of the cross products is twice the signed area, whichever corner comes first. For
    // the square (0, 0), (2, 0), (2, 2), (0, 2) it is 0 + 4 + 4 + 0 = 8, hence 4; the absolute
    // value makes the winding irrelevant.
    double twice = 0;
    for (size_t i = 0; i < ring.size(); ++i) twice += cross(ring[i], ring[(i + 1) % ring.size()]);
    return std::abs(twice) / 2;
}

// Counts on polygons that do not overlap and holes that lie within their outer ring; a shared part
// would be counted twice.
double area(const PlanRegion& region) {
    double total = 0;
    for (const PlanPolygon& polygon : region) {
        total += area(polygon.outer);
        for (const PlanRing& hole : polygon.holes) total -= area(hole);
    }
    return total;
}

PlanRegion unite(const PlanRegion& a, const PlanRegion& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return overlay(a, b, [](const BRegion& x, const BRegion& y, BRegion& out) { bg::union_(x, y, out); });
}

PlanRegion unite(const std::vector<PlanRegion>& regions) {
    // Pairwise, so each overlay joins regions of like size.
    std::vector<PlanRegion> level = regions;
    // Five regions become three, then two, then one; an odd one at the end moves up unchanged.
    while (level.size() > 1) {
        std::vector<PlanRegion> next;
        for (size_t i = 0; i < level.size(); i += 2)
            next.push_back(i + 1 < level.size() ? unite(level[i], level[i + 1]) : std::move(level[i]));
        level = std::move(next);
    }
    return level.empty() ? PlanRegion{} : level.front();
}

PlanRegion intersect(const PlanRegion& a, const PlanRegion& b) {
    if (a.empty() || b.empty()) return {};
    return overlay(a, b, [](const BRegion& x, const BRegion& y, BRegion& out) { bg::intersection(x, y, out); });
}

PlanRegion subtract(const PlanRegion& a, const PlanRegion& b) {
    if (a.empty() || b.empty()) return a;
    return overlay(a, b, [](const BRegion& x, const BRegion& y, BRegion& out) { bg::difference(x, y, out); });
}

double coveredShare(const PlanRegion& covered, const PlanRegion& target) {
    const double whole = area(target);
    // Written as a negation so that an area that is not a number also gives 0 instead of reaching
    // the division.
    if (!(whole > 0)) return 0;
    return std::clamp(area(intersect(covered, target)) / whole, 0.0, 1.0);
}

// Compares each pair of edges that are not neighbours, so the work grows with the square of the
// corners. The ranges include their ends: a corner that merely touches a distant edge counts as a
// crossing.
bool crossesItself(const PlanRing& ring) {
    const size_t n = ring.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            if (j == i + 1 || (i == 0 && j == n - 1)) continue;  // neighbours share a corner
            const PlanPoint p = ring[i], r = ring[(i + 1) % n] - p;
            const PlanPoint q = ring[j], s = ring[(j + 1) % n] - q;
            const double denominator = cross(r, s);
            if (denominator == 0) {
                // In line: they meet only when they overlap.
                if (cross(q - p, r) != 0) continue;
                const double rr = dot(r, r);
                if (rr == 0) continue;
                // The ends of the second edge in lengths of the first. If the first runs from 0 to
                // 4 and the second from 3 to 9, they are 0.75 and 2.25, which overlaps 0 to 1.
                const double t0 = dot(q - p, r) / rr, t1 = dot(q + s - p, r) / rr;
                if (std::max(t0, t1) >= 0 && std::min(t0, t1) <= 1) return true;
                continue;
            }
            const double t = cross(q - p, s) / denominator, u = cross(q - p, r) / denominator;
            if (t >= 0 && t <= 1 && u >= 0 && u <= 1) return true;
        }
    return false;
}

// Cuts off one ear after another, a corner whose triangle holds no other corner, and returns
// indices into the ring, three to a triangle. A square gives two triangles, six indices.
std::vector<int> triangulate(const PlanRing& ring) {
    std::vector<int> triangles;
    const int n = static_cast<int>(ring.size());
    if (n < 3) return triangles;
    double twice = 0;
    for (int i = 0; i < n; ++i) twice += cross(ring[i], ring[(i + 1) % n]);
    // Multiplied into every cross product below, so that an outward corner turns positively
    // whichever way the ring runs.
    const double sign = twice >= 0 ? 1 : -1;
    std::vector<int> left(n);
    for (int i = 0; i < n; ++i) left[i] = i;
    auto turn = [&](int a, int b, int c) { return sign * cross(ring[b] - ring[a], ring[c] - ring[b]); };
    auto inside = [&](PlanPoint p, int a, int b, int c) {
        // Within the triangle or on its edges.
        return sign * cross(ring[b] - ring[a], p - ring[a]) >= 0 && sign * cross(ring[c] - ring[b], p - ring[b]) >= 0 &&
               sign * cross(ring[a] - ring[c], p - ring[c]) >= 0;
    };
    size_t at = 0;
    size_t misses = 0;
    while (left.size() > 3) {
        const size_t m = left.size();
        at %= m;
        const int a = left[(at + m - 1) % m], b = left[at], c = left[(at + 1) % m];
        const double t = turn(a, b, c);
        bool ear = t > 0;
        if (ear)
            // Only a corner that turns the other way can lie inside an ear.
            for (size_t k = 0; k < m && ear; ++k) {
                const int v = left[k];
                if (v == a || v == b || v == c) continue;
                // A ring that touches itself has two corners in one place. As inside counts the
                // edges, the twin would otherwise block an ear that is free.
                if (ring[v] == ring[a] || ring[v] == ring[b] || ring[v] == ring[c]) continue;
                if (turn(left[(k + m - 1) % m], v, left[(k + 1) % m]) <= 0 && inside(ring[v], a, b, c)) ear = false;
            }
        // A corner on a straight line is removed without a triangle, as it would have no area. The
        // limit grows with the squared edge lengths, like the cross product it is held against.
        if (ear || std::abs(t) <= 1e-12 * (dot(ring[b] - ring[a], ring[b] - ring[a]) + dot(ring[c] - ring[b], ring[c] - ring[b]))) {
            if (ear) triangles.insert(triangles.end(), {a, b, c});
            // at is left alone, since the next corner has moved into this place; the remainder at
            // the top of the loop brings it back from the end.
            left.erase(left.begin() + static_cast<long>(at));
            misses = 0;
            continue;
        }
        // misses counts the corners tried since the last removal. Once it passes m, a full round
        // has found nothing, and the loop would never end.
        if (++misses > m) {
            // No ear left (a ring that touches itself): what remains is drawn as a fan.
            for (size_t k = 1; k + 1 < m; ++k) triangles.insert(triangles.end(), {left[0], left[k], left[k + 1]});
            return triangles;
        }
        ++at;
    }
    if (turn(left[0], left[1], left[2]) != 0) triangles.insert(triangles.end(), {left[0], left[1], left[2]});
    return triangles;
}

bool contains(const PlanRing& ring, PlanPoint point) {
    if (ring.size() < 3 || !finite(point)) return false;
    BPolygon polygon = toBoost(PlanPolygon{ring, {}});
    // Makes either winding of the ring acceptable.
    bg::correct(polygon);
    // covered_by counts the border as inside, which within would not.
    return bg::covered_by(BPoint(point.x, point.y), polygon);
}

std::optional<double> scaleFromTwoPoints(PlanPoint a, PlanPoint b, double metres, std::string* problem) {
    auto refuse = [&](const char* why) -> std::optional<double> {
        if (problem) *problem = why;
        return std::nullopt;
    };
    // Tested first because a length that is not a number would compare false with the minimum
    // below and pass.
    if (!finite(a) || !finite(b)) return refuse("The two points are not on the plan.");
    if (length(b - a) < kMinScalePixels) return refuse("The two points are too close together: tap two points farther apart.");
    if (!std::isfinite(metres) || metres < kMinScaleMetres || metres > kMaxScaleMetres)
        return refuse("The distance must be between 0.05 m and 10 000 m.");
    // The earlier refusals keep the divisor from being zero. 5 m over 200 pixels give 0.025 m per
    // pixel.
    return metres / length(b - a);
}

}  // namespace quellon
