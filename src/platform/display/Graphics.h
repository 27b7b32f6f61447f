#pragma once
#include <cstdint>
#include <limits>
#include <memory>
#include <variant>
#include <vector>

#include "platform/display/Matrix.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"

namespace platform::display {

class BitmapData;

enum class GradientType { LINEAR, RADIAL };
enum class CapsStyle { ROUND, NONE, SQUARE };
enum class JointStyle { ROUND, MITER, BEVEL };

struct SolidFill {
    std::uint32_t color = 0;  // 0xRRGGBB
    double alpha = 1;
};
struct BitmapFill {
    std::shared_ptr<BitmapData> bitmap;
    Matrix matrix;  // bitmap pixels -> shape coordinates
    bool repeat = true;
    bool smooth = false;
    double alpha = 1;  // multiplies the image's own opacity
};
struct GradientFill {
    GradientType type = GradientType::LINEAR;
    std::vector<std::uint32_t> colors;  // 0xRRGGBB
    std::vector<double> alphas;         // 0..1
    std::vector<double> ratios;         // 0..255
    Matrix matrix;                      // the gradient square (-819.2..819.2) -> shape coordinates
};
using FillStyle = std::variant<SolidFill, BitmapFill, GradientFill>;

struct LineStyle {
    double thickness = 0;  // 0 is a hairline of one pixel
    std::uint32_t color = 0;
    double alpha = 1;
    CapsStyle caps = CapsStyle::ROUND;
    JointStyle joints = JointStyle::ROUND;
    double miterLimit = 3;
};

// What the renderer and the hit tests use: fills (closed contours, even-odd
// rule) and strokes (polylines), flattened, in drawing order.
struct GraphicsFillPrimitive {
    FillStyle fill;
    std::vector<std::vector<Point>> contours;
};
struct GraphicsStrokePrimitive {
    LineStyle line;
    std::vector<Point> points;
    bool closed = false;
};
using GraphicsPrimitive = std::variant<GraphicsFillPrimitive, GraphicsStrokePrimitive>;

// Vector drawing commands of a Sprite or Shape. The commands are recorded
// as given; the flattened primitives and the bounds are derived on demand.
class Graphics {
public:
    struct MoveTo { double x, y; };
    struct LineTo { double x, y; };
    struct CurveTo { double cx, cy, ax, ay; };
    struct BeginFill { FillStyle fill; };
    struct EndFill {};
    struct SetLineStyle { bool enabled; LineStyle line; };
    struct DrawRect { double x, y, w, h; };
    struct DrawRoundRect { double x, y, w, h, ew, eh; };
    struct DrawEllipse { double x, y, w, h; };  // bounding box
    using Command = std::variant<MoveTo, LineTo, CurveTo, BeginFill, EndFill, SetLineStyle, DrawRect, DrawRoundRect, DrawEllipse>;

    void clear();
    void beginFill(std::uint32_t color, double alpha = 1);
    void beginBitmapFill(std::shared_ptr<BitmapData> bitmap, const Matrix* matrix = nullptr, bool repeat = true, bool smooth = false,
                         double alpha = 1);
    // Two or more stops; colours, alphas and ratios of equal length (the shortest wins).
    void beginGradientFill(GradientType type, std::vector<std::uint32_t> colors, std::vector<double> alphas,
                           std::vector<double> ratios, const Matrix* matrix = nullptr);
    void endFill();
    // A NaN thickness (lineStyle() without arguments) turns lines off.
    void lineStyle(double thickness = std::numeric_limits<double>::quiet_NaN(), std::uint32_t color = 0, double alpha = 1,
                   CapsStyle caps = CapsStyle::ROUND, JointStyle joints = JointStyle::ROUND, double miterLimit = 3);
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void curveTo(double controlX, double controlY, double anchorX, double anchorY);
    void drawRect(double x, double y, double width, double height);
    // ellipseHeight NaN means the same as ellipseWidth.
    void drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                       double ellipseHeight = std::numeric_limits<double>::quiet_NaN());
    void drawCircle(double x, double y, double radius);
    void drawEllipse(double x, double y, double width, double height);

    const std::vector<Command>& commands() const { return commands_; }
    bool empty() const { return commands_.empty(); }
    // Changes whenever a command is added or the graphics are cleared.
    std::uint64_t version() const { return version_; }

    const std::vector<GraphicsPrimitive>& primitives() const;
    // Local bounds including half the line thickness; empty when nothing is drawn.
    Rectangle bounds() const;
    // Inside a fill (even-odd) or on a stroke.
    bool hitTest(double x, double y) const;

private:
    void add(Command c);
    void rebuild() const;

    std::vector<Command> commands_;
    std::uint64_t version_ = 1;
    mutable std::uint64_t builtVersion_ = 0;
    mutable std::vector<GraphicsPrimitive> primitives_;
    mutable Rectangle bounds_;
};

}  // namespace platform::display
