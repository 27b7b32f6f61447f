/*
 * Records drawing calls as commands and turns them into fill and stroke primitives when they are
 * first needed. The drawing methods tidy their arguments and go through add(), which gives the
 * drawing a new version. Reading the primitives or bounds, or hit testing, calls rebuild() first;
 * if the version has changed, a Builder replays the commands, flattens curves and arcs into
 * points, and the bounds are gathered from the result. Further reads reuse that result until the
 * next change.
 */
#include "platform/display/Graphics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/Trace.h"

namespace platform::display {

namespace {

// One counter serves every Graphics, so a changed drawing never gets back a version number that
// was handed out before.
std::uint64_t nextVersion() {
    static std::uint64_t counter = 1;
    return ++counter;
}

// Segments for an arc of the given radius and sweep: about 2 pixels a segment,
// enough to look round at every scale the game uses.
int arcSegments(double radius, double sweep) {
    // Clamped as doubles first: a huge or non-finite radius must not overflow the int.
    auto count = [](double v, double most) { return static_cast<int>(std::isnan(v) ? most : std::clamp(v, 0.0, most)); };
    const int n = count(std::ceil(std::abs(radius * sweep) / 2.0), 512);
    // Small arcs get at least one segment per 22.5 degrees. A full circle of radius 1 would need 4
    // by length but gets 16; a quarter turn of radius 100 gets 79 by length, well above its
    // minimum of 4.
    const int minimum = std::max(2, count(std::ceil(std::abs(sweep) / (std::numbers::pi / 8)), 512));
    return std::clamp(n, minimum, std::max(minimum, 512));
}

// Replays the commands into primitives. Graphics redrawn every frame (the
// drawing listeners' overlays) come through here once a frame: the builder's
// scratch and the primitives' own point lists keep their storage from one
// rebuild to the next, so a rebuild of the same kind of drawing allocates
// nothing.
class Builder {
public:
    void run(const std::vector<Graphics::Command>& commands, std::vector<GraphicsPrimitive>& out,
             std::vector<GraphicsPrimitive>& spare) {
        out_ = &out;
        spare_ = &spare;
        // Output is written over the old primitives from slot 0 up; whatever lies beyond used_ at
        // the end is left from the previous drawing.
        used_ = 0;
        hasFill_ = false;
        lineOn_ = false;
        line_ = LineStyle();
        contourCount_ = pendingCount_ = 0;
        contour_.clear();
        stroke_.clear();
        pen_ = Point();
        for (const auto& c : commands) std::visit([this](const auto& cmd) { apply(cmd); }, c);
        // Ends what the commands left open. endFill() returns at once when no fill is open, so a
        // stroke drawn outside a fill needs the endStroke() after it.
        endFill();
        endStroke();
        // Primitives left over from a longer drawing keep their storage aside.
        while (out.size() > used_) {
            // Without their images: a spare must not keep a bitmap alive.
            if (auto* f = std::get_if<GraphicsFillPrimitive>(&out.back())) f->fill = SolidFill{};
            spare.push_back(std::move(out.back()));
            out.pop_back();
        }
        // The builder outlives this run, so a bitmap fill left here would keep its image alive.
        fill_ = SolidFill{};
        out_ = spare_ = nullptr;
    }

private:
    std::vector<GraphicsPrimitive>* out_ = nullptr;
    std::vector<GraphicsPrimitive>* spare_ = nullptr;
    std::size_t used_ = 0;
    bool hasFill_ = false;
    FillStyle fill_;
    std::vector<std::vector<Point>> contours_;  // the first contourCount_ are the open fill's
    std::size_t contourCount_ = 0;
    // The contour being drawn, gathered while a fill is open; closeContour() moves it to
    // contours_.
    std::vector<Point> contour_;
    bool lineOn_ = false;
    LineStyle line_;
    std::vector<Point> stroke_;
    std::vector<GraphicsStrokePrimitive> pending_;  // strokes drawn inside the open fill (the first pendingCount_)
    std::size_t pendingCount_ = 0;
    std::vector<Point> figure_;
    // Where the next line or curve starts.
    Point pen_;

    // The next output primitive, of kind T, reusing what was there before.
    template <class T>
    T& next() {
        // Takes the next slot: an old primitive, else a spare, else a new one. A slot that already
        // holds a T keeps its old contents, so callers must overwrite every field. The reference
        // is good until the next call, which may grow the vector and move its elements.
        auto& out = *out_;
        if (used_ == out.size()) {
            if (!spare_->empty()) {
                out.push_back(std::move(spare_->back()));
                spare_->pop_back();
            } else {
                out.emplace_back(T{});
            }
        }
        auto& slot = out[used_++];
        if (!std::holds_alternative<T>(slot)) slot.template emplace<T>();
        return std::get<T>(slot);
    }

    static void copyStroke(GraphicsStrokePrimitive& to, const LineStyle& line, const std::vector<Point>& points,
                           bool closed) {
        to.line = line;
        to.points.assign(points.begin(), points.end());
        to.closed = closed;
    }

    void closeContour() {
        // Fewer than three points enclose no area, so the contour is dropped.
        if (contour_.size() >= 3) {
            if (contourCount_ == contours_.size()) contours_.emplace_back();
            contours_[contourCount_++].assign(contour_.begin(), contour_.end());
        }
        contour_.clear();
    }

    void endStroke(bool closed = false) {
        if (stroke_.size() >= 2) {
            // Strokes made inside an open fill are parked, so that endFill() can put them after
            // the fill and they are drawn over it. Outside a fill they go straight to the output.
            if (hasFill_) {
                if (pendingCount_ == pending_.size()) pending_.emplace_back();
                copyStroke(pending_[pendingCount_++], line_, stroke_, closed);
            } else {
                copyStroke(next<GraphicsStrokePrimitive>(), line_, stroke_, closed);
            }
        }
        stroke_.clear();
    }

    void endFill() {
        if (!hasFill_) return;
        // Must run while hasFill_ is still true, so that the last stroke is parked with the others
        // instead of landing before its fill.
        endStroke();
        closeContour();
        // All contours of a fill go into one primitive, which lets one contour cut a hole in
        // another. Parked strokes are written below even when no contour was large enough to fill.
        if (contourCount_ > 0) {
            auto& f = next<GraphicsFillPrimitive>();
            f.fill = fill_;
            if (f.contours.size() > contourCount_) f.contours.resize(contourCount_);
            while (f.contours.size() < contourCount_) f.contours.emplace_back();
            // A reused primitive may have had more or fewer contours; the count has been matched
            // above, and assign() replaces the old points while keeping their storage.
            for (std::size_t k = 0; k < contourCount_; ++k)
                f.contours[k].assign(contours_[k].begin(), contours_[k].end());
        }
        contourCount_ = 0;
        for (std::size_t k = 0; k < pendingCount_; ++k) {
            const auto& s = pending_[k];
            copyStroke(next<GraphicsStrokePrimitive>(), s.line, s.points, s.closed);
        }
        pendingCount_ = 0;
        hasFill_ = false;
    }

    // Starts a new contour and stroke, but leaves the fill open: several shapes between beginFill
    // and endFill share one fill primitive.
    void startAt(double x, double y) {
        closeContour();
        endStroke();
        pen_ = {x, y};
    }

    void addPoint(double x, double y) {
        if (hasFill_) {
            // The start point is added with the first line, not by the move, so a moveTo without a
            // lineTo leaves nothing behind. After a figure or a style change, the next line picks
            // up from pen_ in the same way.
            if (contour_.empty()) contour_.push_back(pen_);
            contour_.push_back({x, y});
        }
        if (lineOn_) {
            if (stroke_.empty()) stroke_.push_back(pen_);
            stroke_.push_back({x, y});
        }
        pen_ = {x, y};
    }

    // A closed figure (the points of figure_): its own contour and, with
    // lines on, a closed stroke.
    void figure() {
        const std::vector<Point>& pts = figure_;
        if (pts.size() < 2) return;
        startAt(pts[0].x, pts[0].y);
        for (std::size_t i = 1; i < pts.size(); ++i) addPoint(pts[i].x, pts[i].y);
        if (hasFill_) closeContour();
        if (lineOn_) {
            // The first point is repeated because hit testing walks pairs of neighbouring points
            // and would miss the closing edge. A rectangle's stroke thus has five points and its
            // fill contour four.
            if (!stroke_.empty() && !(stroke_.back() == stroke_.front())) stroke_.push_back(stroke_.front());
            endStroke(true);
        }
        // A lineTo after the figure starts from its first point, for a rectangle the corner at x,
        // y.
        pen_ = pts[0];
    }

    static void arc(std::vector<Point>& pts, double cx, double cy, double rx, double ry, double a0, double a1) {
        // Both ends are included, giving n + 1 points, so arcs placed one after another are joined
        // by a straight edge.
        int n = arcSegments(std::max(rx, ry), a1 - a0);
        for (int i = 0; i <= n; ++i) {
            double a = a0 + (a1 - a0) * i / n;
            pts.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
        }
    }

    void apply(const Graphics::MoveTo& c) { startAt(c.x, c.y); }
    void apply(const Graphics::LineTo& c) { addPoint(c.x, c.y); }
    void apply(const Graphics::CurveTo& c) {
        // The length by way of the control point is never shorter than the curve, and gives about
        // one segment per 3 units, from 2 to 128. From (0, 0) by (30, 0) to (30, 30) it is 60,
        // hence 20 segments. NaN is caught before the cast to int, which could not represent it.
        double len = std::hypot(c.cx - pen_.x, c.cy - pen_.y) + std::hypot(c.ax - c.cx, c.ay - c.cy);
        const double segments = std::ceil(len / 3.0);
        const int n = std::isnan(segments) ? 128 : static_cast<int>(std::clamp(segments, 2.0, 128.0));
        // A copy is needed, as addPoint() moves pen_ at every step while the formula needs the
        // curve's start.
        Point p0 = pen_;
        for (int i = 1; i <= n; ++i) {
            double t = static_cast<double>(i) / n, u = 1 - t;
            addPoint(u * u * p0.x + 2 * u * t * c.cx + t * t * c.ax, u * u * p0.y + 2 * u * t * c.cy + t * t * c.ay);
        }
    }
    void apply(const Graphics::BeginFill& c) {
        endFill();
        // Writes out a stroke begun before this fill while hasFill_ is false; otherwise it would
        // be parked and drawn over the new fill.
        endStroke();
        hasFill_ = true;
        fill_ = c.fill;
    }
    void apply(const Graphics::EndFill&) { endFill(); }
    void apply(const Graphics::SetLineStyle& c) {
        // The points so far must be written with the old line_ before it is replaced. The fill's
        // contour runs on, so a style change in the middle of an outline does not split the filled
        // area.
        endStroke();
        lineOn_ = c.enabled;
        line_ = c.line;
    }
    void apply(const Graphics::DrawRect& c) {
        figure_.clear();
        figure_.push_back({c.x, c.y});
        figure_.push_back({c.x + c.w, c.y});
        figure_.push_back({c.x + c.w, c.y + c.h});
        figure_.push_back({c.x, c.y + c.h});
        figure();
    }
    void apply(const Graphics::DrawRoundRect& c) {
        // The corner sizes are full widths and heights, halved here and capped at half the
        // rectangle. For a 100 by 40 rectangle with corners of 60 by 60, rx is 30 and ry is 20.
        double rx = std::min(std::abs(c.ew) / 2, std::abs(c.w) / 2), ry = std::min(std::abs(c.eh) / 2, std::abs(c.h) / 2);
        if (rx <= 0 || ry <= 0) return apply(Graphics::DrawRect{c.x, c.y, c.w, c.h});
        const double pi = std::numbers::pi;
        double l = c.x, t = c.y, r = c.x + c.w, b = c.y + c.h;
        figure_.clear();
        // One quarter arc per corner, going round in order from the corner at r, t. Another order
        // would make the joining edges cross the shape.
        arc(figure_, r - rx, t + ry, rx, ry, -pi / 2, 0);
        arc(figure_, r - rx, b - ry, rx, ry, 0, pi / 2);
        arc(figure_, l + rx, b - ry, rx, ry, pi / 2, pi);
        arc(figure_, l + rx, t + ry, rx, ry, pi, 3 * pi / 2);
        figure();
    }
    void apply(const Graphics::DrawEllipse& c) {
        double rx = c.w / 2, ry = c.h / 2;
        // Written as negated comparisons so that NaN sizes are turned away along with zero.
        if (!(std::abs(rx) > 0) || !(std::abs(ry) > 0)) return;
        figure_.clear();
        // A negative size still works: x = 10 with w = -10 gives centre 5 and radius 5, the same
        // extent as x = 0 with w = 10.
        arc(figure_, c.x + rx, c.y + ry, std::abs(rx), std::abs(ry), 0, 2 * std::numbers::pi);
        figure_.pop_back();  // the last point repeats the first
        figure();
    }
};

// Counts the edges crossed by a horizontal ray from the point towards larger x; an odd count is
// inside. In the inner of two nested rectangles the ray crosses two edges, so the point is in a
// hole.
bool insideEvenOdd(const std::vector<std::vector<Point>>& contours, double x, double y) {
    bool inside = false;
    for (const auto& c : contours) {
        // j trails i and starts at the last point, which closes the contour without a repeated
        // point. For an empty contour j wraps round, but the loop body never runs.
        for (std::size_t i = 0, j = c.size() - 1; i < c.size(); j = i++) {
            const Point& a = c[i];
            const Point& b = c[j];
            // The first test skips horizontal edges, so the division by b.y - a.y cannot be by
            // zero.
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
        }
    }
    return inside;
}

double segmentDistance(const Point& p, const Point& a, const Point& b) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double len2 = dx * dx + dy * dy;
    // t is the nearest place along the segment, held between its ends. For p (5, 3) and a segment
    // from (0, 0) to (10, 0), t is 0.5 and the distance 3. A segment of no length is measured from
    // a.
    double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

}  // namespace

void Graphics::add(Command c) {
    commands_.push_back(std::move(c));
    // The new version is what makes the next read rebuild; any other code that edits commands_
    // must set it too.
    version_ = nextVersion();
}

void Graphics::clear() {
    commands_.clear();
    version_ = nextVersion();
}

void Graphics::beginFill(std::uint32_t color, double alpha) {
    // Drops bits above the 24 colour bits; opacity travels separately in alpha.
    add(BeginFill{SolidFill{color & 0xFFFFFF, std::clamp(alpha, 0.0, 1.0)}});
}

void Graphics::beginBitmapFill(std::shared_ptr<BitmapData> bitmap, const Matrix* matrix, bool repeat, bool smooth,
                               double alpha) {
    // No command is recorded, so a fill that was already open stays in force for the shapes that
    // follow.
    if (!bitmap) {
        trace("beginBitmapFill without an image: the fill is ignored");
        return;
    }
    add(BeginFill{BitmapFill{std::move(bitmap), matrix ? *matrix : Matrix(), repeat, smooth, alpha}});
}

void Graphics::beginGradientFill(GradientType type, std::vector<std::uint32_t> colors, std::vector<double> alphas,
                                 std::vector<double> ratios, const Matrix* matrix) {
    // The lists are cut to the shortest, so every stop has a colour, an alpha and a ratio: with 3
    // colours, 3 alphas and 2 ratios, two stops remain.
    std::size_t n = std::min({colors.size(), alphas.size(), ratios.size()});
    if (n == 0) {
        trace("beginGradientFill without colour stops: the fill is ignored");
        return;
    }
    colors.resize(n);
    alphas.resize(n);
    ratios.resize(n);
    for (auto& c : colors) c &= 0xFFFFFF;
    for (auto& a : alphas) a = std::clamp(a, 0.0, 1.0);
    for (auto& r : ratios) r = std::clamp(r, 0.0, 255.0);
    Matrix m;
    if (matrix)
        m = *matrix;
    else
        m.createGradientBox(1638.4, 1638.4, 0, -819.2, -819.2);
    add(BeginFill{GradientFill{type, std::move(colors), std::move(alphas), std::move(ratios), m}});
}

void Graphics::endFill() { add(EndFill{}); }

void Graphics::lineStyle(double thickness, std::uint32_t color, double alpha, CapsStyle caps, JointStyle joints,
                         double miterLimit) {
    // A NaN thickness turns lines off, whereas 0 leaves them on; bounds and hit tests then treat
    // the line as 1 wide.
    bool on = !std::isnan(thickness);
    LineStyle s{on ? std::clamp(thickness, 0.0, 255.0) : 0, color & 0xFFFFFF, std::clamp(alpha, 0.0, 1.0), caps, joints,
                miterLimit};
    add(SetLineStyle{on, s});
}

void Graphics::moveTo(double x, double y) { add(MoveTo{x, y}); }
void Graphics::lineTo(double x, double y) { add(LineTo{x, y}); }
void Graphics::curveTo(double cx, double cy, double ax, double ay) { add(CurveTo{cx, cy, ax, ay}); }
void Graphics::drawRect(double x, double y, double w, double h) { add(DrawRect{x, y, w, h}); }

void Graphics::drawRoundRect(double x, double y, double w, double h, double ew, double eh) {
    // A NaN eh means the same size as ew.
    add(DrawRoundRect{x, y, w, h, ew, std::isnan(eh) ? ew : eh});
}

// Stored as the ellipse's enclosing box: centre (50, 50) with radius 10 becomes x 40, y 40 and 20
// by 20.
void Graphics::drawCircle(double x, double y, double r) { add(DrawEllipse{x - r, y - r, 2 * r, 2 * r}); }
void Graphics::drawEllipse(double x, double y, double w, double h) { add(DrawEllipse{x, y, w, h}); }

void Graphics::rebuild() const {
    if (builtVersion_ == version_) return;
    // One builder per thread (a rebuild never runs inside another), and one
    // store of primitives that shorter drawings gave back, with their storage.
    thread_local Builder builder;
    thread_local std::vector<GraphicsPrimitive> spare;
    builder.run(commands_, primitives_, spare);
    // Points are gathered as min/max to allow zero-size starts.
    double l = 0, t = 0, rr = 0, bb = 0;
    // Tells whether a point has been seen yet. Starting from the zeros instead would pull the
    // origin into the bounds of a drawing far away from it.
    bool any = false;
    auto take = [&](const Point& p, double pad) {
        if (!any) {
            l = p.x - pad; t = p.y - pad; rr = p.x + pad; bb = p.y + pad;
            any = true;
            return;
        }
        l = std::min(l, p.x - pad); t = std::min(t, p.y - pad);
        rr = std::max(rr, p.x + pad); bb = std::max(bb, p.y + pad);
    };
    for (const auto& prim : primitives_) {
        if (auto* f = std::get_if<GraphicsFillPrimitive>(&prim)) {
            for (const auto& c : f->contours)
                for (const auto& p : c) take(p, 0);
        } else if (auto* s = std::get_if<GraphicsStrokePrimitive>(&prim)) {
            // Widens by half the line on each side: a line from (0, 0) to (10, 0) of thickness 4
            // gives x -2, y -2, width 14, height 4.
            double pad = std::max(s->line.thickness, 1.0) / 2;
            for (const auto& p : s->points) take(p, pad);
        }
    }
    bounds_ = any ? Rectangle(l, t, rr - l, bb - t) : Rectangle();
    // Set last, so that a rebuild cut short by an exception is done again on the next read.
    builtVersion_ = version_;
}

const std::vector<GraphicsPrimitive>& Graphics::primitives() const {
    // The returned reference is to the stored list, which the first read after a change overwrites
    // in place.
    rebuild();
    return primitives_;
}

Rectangle Graphics::bounds() const {
    rebuild();
    return bounds_;
}

bool Graphics::hitTest(double x, double y) const {
    rebuild();
    for (const auto& prim : primitives_) {
        if (auto* f = std::get_if<GraphicsFillPrimitive>(&prim)) {
            // The fill's colour and alpha are not looked at, so a fully transparent fill is hit
            // too.
            if (insideEvenOdd(f->contours, x, y)) return true;
        } else if (auto* s = std::get_if<GraphicsStrokePrimitive>(&prim)) {
            // Uses the same minimum width of 1 as the bounds, so a hairline can be hit within half
            // a unit of it.
            double half = std::max(s->line.thickness, 1.0) / 2;
            for (std::size_t i = 1; i < s->points.size(); ++i)
                if (segmentDistance({x, y}, s->points[i - 1], s->points[i]) <= half) return true;
        }
    }
    return false;
}

}  // namespace platform::display
