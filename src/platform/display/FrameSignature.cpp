#include "platform/display/FrameSignature.h"

#include <atomic>
#include <bit>
#include <variant>

#include "platform/display/Bitmap.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/CustomDrawingState.h"
#include "platform/display/Event.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/Tilemap.h"

namespace platform::display {
namespace {

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// A signature no earlier frame had: for a frame that cannot be compared.
std::uint64_t freshSignature() {
    static std::atomic<std::uint64_t> n{0};
    return 0x9E3779B97F4A7C15ull * (++n) ^ 0xD6E8FEB86659FD93ull;
}

class Digest {
public:
    void add(std::uint64_t v) {
        // One round of a multiply-rotate mix per word: order matters, and a
        // change of any bit of any word changes the result.
        h_ ^= v * 0x9E3779B97F4A7C15ull;
        h_ = std::rotl(h_, 31) * 0xBF58476D1CE4E5B9ull;
    }
    void add(double v) { add(std::bit_cast<std::uint64_t>(v == 0 ? 0.0 : v)); }  // -0 draws as 0
    void add(int v) { add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(v))); }
    void add(bool v) { add(std::uint64_t{v ? 1u : 2u}); }
    void add(const void* p) { add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p))); }
    void add(const Matrix& m) {
        add(m.a);
        add(m.b);
        add(m.c);
        add(m.d);
        add(m.tx);
        add(m.ty);
    }
    void add(const Rectangle& r) {
        add(r.x);
        add(r.y);
        add(r.width);
        add(r.height);
    }
    void add(const ColorTransform& ct) {
        add(ct.redMultiplier);
        add(ct.greenMultiplier);
        add(ct.blueMultiplier);
        add(ct.alphaMultiplier);
        add(ct.redOffset);
        add(ct.greenOffset);
        add(ct.blueOffset);
        add(ct.alphaOffset);
    }
    // An image as drawn: which one, and the version of its pixels.
    void add(const BitmapData* bd) {
        add(static_cast<const void*>(bd));
        if (!bd) return;
        add(bd->version());
        add(bd->width());
        add(bd->height());
        add(bd->disposed());
    }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 0x243F6A8885A308D3ull;
};

class Walk {
public:
    Digest d;
    bool comparable = true;

    // o as the renderer reaches it from its parent.
    void node(const DisplayObject& o) {
        // What the renderer leaves out does not count.
        if (!o.visible() || o.isMask()) return;
        if (o.alpha() <= 0 && o.blendMode() != BlendMode::ERASE) return;
        d.add(o.alpha());
        d.add(o.contentToParent());
        d.add(o.blendMode() == BlendMode::NORMAL ? 0 : static_cast<int>(o.blendMode()) + 1);
        if (!o.colorTransform().isIdentity()) d.add(o.colorTransform());
        d.add(static_cast<int>(o.filters().size()));
        for (const auto& f : o.filters()) filter(f.get());
        if (const auto& r = o.scrollRect()) d.add(*r);
        if (mayBeGroup(o)) region(o);
        if (const auto& m = o.mask()) {
            // A mask is drawn at its own place on the root, whatever it is under.
            d.add(m->contentToRoot());
            inside(*m);
        }
        inside(o);
    }

    // o's content and children (its own place, clip and effects aside).
    void inside(const DisplayObject& o) {
        d.add(static_cast<int>(o.kind()));
        switch (o.kind()) {
            case DisplayKind::BITMAP: bitmap(static_cast<const Bitmap&>(o)); break;
            case DisplayKind::TILEMAP: tilemap(static_cast<const Tilemap&>(o)); break;
            case DisplayKind::SHAPE: graphics(static_cast<const Shape&>(o).graphics()); break;
            case DisplayKind::SPRITE: graphics(static_cast<const Sprite&>(o).graphics()); break;
            case DisplayKind::OBJECT:
                if (o.hasEventListener(Event::RENDER_OPENGL)) {
                    if (const auto* custom = dynamic_cast<const CustomDrawingState*>(&o))
                        d.add(custom->customDrawingState());
                    else
                        comparable = false;
                }
                break;
            default: break;
        }
        if (o.isContainer()) {
            const auto& children = static_cast<const DisplayObjectContainer&>(o).children();
            d.add(static_cast<int>(children.size()));
            for (const auto& c : children) node(*c);
        }
    }

    // Whether the renderer may draw o as a group picture (a superset of its
    // choice: more is only more to hash).
    static bool mayBeGroup(const DisplayObject& o) {
        return o.mask() || o.scrollRect() || o.blendMode() != BlendMode::NORMAL || !o.filters().empty();
    }

    // What decides a group picture's region: o's bounds, which take in every
    // child, hidden and transparent ones too. With a filter or blend mode
    // that changes clear pixels (an alpha offset), that region shows.
    void region(const DisplayObject& o) {
        if (o.scrollRect()) return;  // the bounds are the clip, hashed already
        d.add(o.contentBounds());
        if (!o.isContainer()) return;
        const auto& children = static_cast<const DisplayObjectContainer&>(o).children();
        d.add(static_cast<int>(children.size()));
        for (const auto& c : children) {
            d.add(c->contentToParent());
            if (const auto& r = c->scrollRect()) d.add(*r);
            region(*c);
        }
    }

    void filter(const BitmapFilter* f) {
        if (const auto* cm = dynamic_cast<const ColorMatrixFilter*>(f)) {
            for (double v : cm->matrix()) d.add(v);
        } else {
            // A filter whose parameters cannot be read here: no frame with it compares.
            comparable = false;
        }
    }

    void bitmap(const Bitmap& b) {
        d.add(b.bitmapData().get());
        d.add(b.smoothing());
        d.add(static_cast<int>(b.pixelSnapping()));
    }

    void tileset(const Tileset* ts) {
        d.add(static_cast<const void*>(ts));
        if (!ts) return;
        d.add(ts->bitmapData().get());
        d.add(ts->numRects());
    }

    void tilemap(const Tilemap& map) {
        d.add(map.mapWidth());
        d.add(map.mapHeight());
        d.add(map.smoothing());
        d.add(map.tileAlphaEnabled());
        tileset(map.tileset().get());
        d.add(static_cast<int>(map.tiles().size()));
        for (const auto& t : map.tiles()) {
            d.add(t->visible);
            // A hidden tile draws nothing, but where it reaches decides
            // whether the map clips its shown tiles to its rectangle.
            d.add(t->id);
            d.add(t->x);
            d.add(t->y);
            d.add(t->scaleX);
            d.add(t->scaleY);
            d.add(t->rotation);
            if (t->visible) d.add(t->alpha);
            if (t->tileset) tileset(t->tileset.get());
            const Tileset* ts = t->tileset ? t->tileset.get() : map.tileset().get();
            if (const Rectangle* r = ts ? ts->getRect(t->id) : nullptr) d.add(*r);
        }
    }

    void fill(const FillStyle& f) {
        d.add(static_cast<int>(f.index()));
        std::visit(Overloaded{
                       [&](const SolidFill& s) {
                           d.add(std::uint64_t{s.color});
                           d.add(s.alpha);
                       },
                       [&](const BitmapFill& b) {
                           d.add(b.bitmap.get());
                           d.add(b.matrix);
                           d.add(b.repeat);
                           d.add(b.smooth);
                           d.add(b.alpha);
                       },
                       [&](const GradientFill& g) {
                           d.add(static_cast<int>(g.type));
                           for (auto c : g.colors) d.add(std::uint64_t{c});
                           for (auto a : g.alphas) d.add(a);
                           for (auto r : g.ratios) d.add(r);
                           d.add(g.matrix);
                       },
                   },
                   f);
    }

    void graphics(const Graphics& g) {
        d.add(static_cast<int>(g.commands().size()));
        for (const auto& c : g.commands()) {
            d.add(static_cast<int>(c.index()));
            // Every kind of command is spelt out: a new one does not compile
            // until it says what of it shows.
            std::visit(Overloaded{
                           [&](const Graphics::MoveTo& m) {
                               d.add(m.x);
                               d.add(m.y);
                           },
                           [&](const Graphics::LineTo& l) {
                               d.add(l.x);
                               d.add(l.y);
                           },
                           [&](const Graphics::CurveTo& q) {
                               d.add(q.cx);
                               d.add(q.cy);
                               d.add(q.ax);
                               d.add(q.ay);
                           },
                           [&](const Graphics::BeginFill& b) { fill(b.fill); },
                           [&](const Graphics::EndFill&) {},
                           [&](const Graphics::SetLineStyle& s) {
                               d.add(s.enabled);
                               d.add(s.line.thickness);
                               d.add(std::uint64_t{s.line.color});
                               d.add(s.line.alpha);
                               d.add(static_cast<int>(s.line.caps));
                               d.add(static_cast<int>(s.line.joints));
                               d.add(s.line.miterLimit);
                           },
                           [&](const Graphics::DrawRect& r) {
                               d.add(r.x);
                               d.add(r.y);
                               d.add(r.w);
                               d.add(r.h);
                           },
                           [&](const Graphics::DrawRoundRect& r) {
                               d.add(r.x);
                               d.add(r.y);
                               d.add(r.w);
                               d.add(r.h);
                               d.add(r.ew);
                               d.add(r.eh);
                           },
                           [&](const Graphics::DrawEllipse& e) {
                               d.add(e.x);
                               d.add(e.y);
                               d.add(e.w);
                               d.add(e.h);
                           },
                       },
                       c);
        }
    }
};

}  // namespace

std::uint64_t FrameSignature::of(const Stage& stage, int viewportWidth, int viewportHeight) {
    Walk w;
    w.d.add(viewportWidth);
    w.d.add(viewportHeight);
    w.d.add(std::uint64_t{stage.color()});
    const auto& children = stage.children();
    w.d.add(static_cast<int>(children.size()));
    for (const auto& c : children) w.node(*c);
    return w.comparable ? w.d.value() : freshSignature();
}

}  // namespace platform::display
