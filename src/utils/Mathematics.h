#pragma once
// Mathematics: small number helpers kept beside the convex decomposition.
namespace velmora {

class Mathematics {
public:
    // min when value < min, else max when value > max, else value.
    static int clamp(int value, int min, int max) { return value < min ? min : (value > max ? max : value); }
    // min when min > value, else the smaller of max and value.
    static double fclamp(double value, double min, double max) { return min > value ? min : (max < value ? max : value); }
    // Rounded half away from zero (NaN 0; clamped to the Int range).
    static int round(double value);
};

}  // namespace velmora
