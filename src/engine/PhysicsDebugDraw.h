#pragma once
// PhysicsDebugDraw: the physics world's debug drawer. Box2D hands it the
// outlines of every shape and joint (physics units); it draws them with the
// display list's vector graphics into its sprite (the engine's debug layer)
// at the draw scale (pixels per physics unit, SCALE x 10 in the engine).
// Shapes are outlines: the fill is transparent by default.
#include <box2d/b2_draw.h>

#include <cstdint>
#include <memory>

namespace platform::display {
class Sprite;
}

namespace velmora {

class PhysicsDebugDraw : public b2Draw {
public:
    // The sprite drawn into (not owned: once it is gone nothing is drawn).
    std::weak_ptr<platform::display::Sprite> m_sprite;
    double m_drawScale = 1;
    double m_lineThickness = 1;
    double m_alpha = 1;
    double m_fillAlpha = 1;

    void DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override;
    void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) override;
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override;
    void DrawTransform(const b2Transform& xf) override;
    void DrawPoint(const b2Vec2& p, float size, const b2Color& color) override;

    // Clears what the sprite shows.
    void clear();
    // 0xRRGGBB of a Box2D colour.
    static std::uint32_t rgb(const b2Color& color);

private:
    void polygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color, bool fill);
};

}  // namespace velmora
