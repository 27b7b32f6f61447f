/*
 * Turns the physics world's debug callbacks into vector drawing on a sprite, multiplying positions
 * and lengths by the draw scale. Each drawing call locks the weak sprite pointer first and does
 * nothing if the sprite is gone. Drawings add up on the sprite until clear is called, so a fresh
 * picture needs a clear before the world is drawn again.
 */
#include "engine/PhysicsDebugDraw.h"

#include <algorithm>
#include <cmath>

#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"

namespace velmora {

std::uint32_t PhysicsDebugDraw::rgb(const b2Color& color) {
    auto channel = [](float c) {
        // NaN and both infinities become 0 before the clamp, since a NaN would pass through it and
        // have no valid integer result.
        return static_cast<std::uint32_t>(std::lround(std::clamp(std::isfinite(c) ? c : 0.0f, 0.0f, 1.0f) * 255));
    };
    // Red 1, green 0.5 and blue 0 become 255, 128 and 0, which gives 0xFF8000.
    return channel(color.r) << 16 | channel(color.g) << 8 | channel(color.b);
}

void PhysicsDebugDraw::clear() {
    if (auto sprite = m_sprite.lock()) sprite->graphics().clear();
}

void PhysicsDebugDraw::polygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color, bool fill) {
    auto sprite = m_sprite.lock();
    // Fewer than two vertices make no line, and this test also protects the read of vertices[0]
    // below.
    if (!sprite || vertexCount < 2) return;
    auto& g = sprite->graphics();
    g.lineStyle(m_lineThickness, rgb(color), m_alpha);
    if (fill) g.beginFill(rgb(color), m_fillAlpha);
    g.moveTo(vertices[0].x * m_drawScale, vertices[0].y * m_drawScale);
    for (int32 i = 1; i < vertexCount; ++i) g.lineTo(vertices[i].x * m_drawScale, vertices[i].y * m_drawScale);
    // Closes the outline by hand, since an unfilled polygon has no endFill to finish it.
    g.lineTo(vertices[0].x * m_drawScale, vertices[0].y * m_drawScale);
    if (fill) g.endFill();
}

void PhysicsDebugDraw::DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
    polygon(vertices, vertexCount, color, false);
}

void PhysicsDebugDraw::DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
    polygon(vertices, vertexCount, color, true);
}

// Sets only a line style and begins no fill, so the circle is drawn as an outline.
void PhysicsDebugDraw::DrawCircle(const b2Vec2& center, float radius, const b2Color& color) {
    auto sprite = m_sprite.lock();
    if (!sprite) return;
    auto& g = sprite->graphics();
    g.lineStyle(m_lineThickness, rgb(color), m_alpha);
    g.drawCircle(center.x * m_drawScale, center.y * m_drawScale, radius * m_drawScale);
}

void PhysicsDebugDraw::DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) {
    auto sprite = m_sprite.lock();
    if (!sprite) return;
    auto& g = sprite->graphics();
    g.lineStyle(m_lineThickness, rgb(color), m_alpha);
    g.beginFill(rgb(color), m_fillAlpha);
    g.drawCircle(center.x * m_drawScale, center.y * m_drawScale, radius * m_drawScale);
    g.endFill();
    // The radius that shows how the circle has turned.
    g.moveTo(center.x * m_drawScale, center.y * m_drawScale);
    // With centre (1, 2), axis (0, 1), radius 0.5 and scale 10, the line runs from (10, 20) to
    // (10, 25).
    g.lineTo((center.x + axis.x * radius) * m_drawScale, (center.y + axis.y * radius) * m_drawScale);
}

void PhysicsDebugDraw::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) {
    auto sprite = m_sprite.lock();
    if (!sprite) return;
    auto& g = sprite->graphics();
    g.lineStyle(m_lineThickness, rgb(color), m_alpha);
    g.moveTo(p1.x * m_drawScale, p1.y * m_drawScale);
    g.lineTo(p2.x * m_drawScale, p2.y * m_drawScale);
}

void PhysicsDebugDraw::DrawTransform(const b2Transform& xf) {
    // The body's axes, 0.4 units long: x red, y green.
    constexpr float AXIS = 0.4f;
    // Both axes go through DrawSegment, which locks the sprite and applies the scale, so the
    // points stay in physics units here.
    DrawSegment(xf.p, xf.p + AXIS * xf.q.GetXAxis(), b2Color(1, 0, 0));
    DrawSegment(xf.p, xf.p + AXIS * xf.q.GetYAxis(), b2Color(0, 1, 0));
}

void PhysicsDebugDraw::DrawPoint(const b2Vec2& p, float size, const b2Color& color) {
    auto sprite = m_sprite.lock();
    if (!sprite) return;
    // `size` is in pixels; the point is a filled square of that side.
    auto& g = sprite->graphics();
    // A line style without arguments turns the outline off, so the square keeps its exact size.
    g.lineStyle();
    // Uses the line alpha, not the fill alpha, so points remain visible when shape fills are
    // transparent.
    g.beginFill(rgb(color), m_alpha);
    // The position is scaled but the size is not: point (2, 3) at scale 10 with size 4 gives a
    // square from (18, 28) with side 4.
    g.drawRect(p.x * m_drawScale - size / 2, p.y * m_drawScale - size / 2, size, size);
    g.endFill();
}

}  // namespace velmora
