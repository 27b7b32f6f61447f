/*
 * Supplies the curves that turn a tween's progress into a fraction of the way from start to end.
 * VELMORA_CURVE wraps each formula in a small class, one object of each is constant-initialised,
 * and the Easing pointers publish those objects as plain EasingFunction pointers. all() pairs the
 * pointers with their names, and byName searches that table. A tween keeps such a pointer and
 * calls calculate with time / duration when its value is recomputed; as the curves hold no state,
 * many tweens can share one.
 */
#include "utils/motion/Easing.h"

#include <cmath>

namespace velmora {

double EasingFunction::calculate(double) const { return 0.0; }

namespace {

constexpr double P = EasingConstants::PI;
constexpr double H = EasingConstants::PI_H;
// The value is 10 * ln 2, so std::exp(x * L) is 2 to the power 10x. At x = -1 that is 1/1024, not
// 0, which is why the exponential curves answer some points by hand: without its check ExpoIn
// would start at about 0.00098.
constexpr double L = EasingConstants::LN_2_10;
// BackIn is negative while (S + 1) * t < S, that is for t between 0 and about 0.63, and dips to
// about -0.1 near t = 0.42.
constexpr double S = EasingConstants::overshoot;  // 1.70158
// BackInOut halves each branch, which would halve the overshoot as well; the larger factor brings
// the dip back to about 0.1 in place of 0.05.
constexpr double R = S * 1.525;                   // 2.5949095
constexpr double TWO_P = 6.283185307179586;
constexpr double PERIOD = EasingConstants::period;
constexpr double PHASE = PERIOD / 4;  // 0.000075, the shift of amplitude 1

// The bounce curve (the body of BounceOut); not clamped.
double bounce(double x) {
    // 7.5625 is 2.75 squared, so this first arc reaches 1 at x = 1 / 2.75, where the next one
    // begins.
    if (x < 0.36363636363636365) return 7.5625 * x * x;
    if (x < 0.7272727272727273) {
        // Centring u on the middle of the interval makes both its ends meet 1: at x = 4/11, u is
        // -2/11 and 7.5625 * 4/121 + 0.75 = 1. Changing a bound, centre or offset alone breaks the
        // join.
        double u = x - 0.5454545454545454;
        return 7.5625 * u * u + 0.75;
    }
    if (x < 0.9090909090909091) {
        double u = x - 0.8181818181818182;
        return 7.5625 * u * u + 0.9375;
    }
    double u = x - 0.9545454545454546;
    return 7.5625 * u * u + 0.984375;
}

// The elastic wave: one oscillation spans 0.3 of the rate.
double wave(double k) { return std::sin((k * 0.001 - PHASE) * TWO_P / PERIOD); }

// The body is pasted into calculate, so it calls its argument t and must return on every path; a
// comma outside parentheses would be read as a further macro argument. The constexpr constructor
// is what allows the constinit objects below.
#define VELMORA_CURVE(Name, body)                                  \
    class Name final : public EasingFunction {                     \
    public:                                                        \
        constexpr Name() noexcept = default;                       \
        double calculate(double t) const override { body }         \
    };

// In the families below, Out is In turned round, 1 - In(1 - t): QuadIn(0.25) is 0.0625 and
// QuadOut(0.75) is 0.9375. InOut runs a half-size In up to 0.5 and a half-size Out after it, so
// QuadInOut(0.25) = QuadIn(0.5) / 2 = 0.125; OutIn swaps the halves. Two differ: BackInOut uses R
// instead of S, and WarpInOut jumps straight from 0 to 1 at 0.5.
VELMORA_CURVE(Linear, return t;)

VELMORA_CURVE(SineIn, if (t == 0) return 0.0; if (t == 1) return 1.0; return 1 - std::cos(t * H);)
VELMORA_CURVE(SineOut, if (t == 0) return 0.0; if (t == 1) return 1.0; return std::sin(t * H);)
VELMORA_CURVE(SineInOut, if (t == 0) return 0.0; if (t == 1) return 1.0; return -0.5 * (std::cos(P * t) - 1);)
VELMORA_CURVE(SineOutIn, if (t == 0) return 0.0; if (t == 1) return 1.0;
              if (t < 0.5) return 0.5 * std::sin(2 * t * H); return 1 - 0.5 * std::cos((2 * t - 1) * H);)

VELMORA_CURVE(QuadIn, return t * t;)
VELMORA_CURVE(QuadOut, return -(t - 2) * t;)
VELMORA_CURVE(QuadInOut, if (t < 0.5) return 2 * t * t; double u = t - 1; return 1 - 2 * u * u;)
VELMORA_CURVE(QuadOutIn, double u = 2 * t; if (t < 0.5) return -0.5 * u * (u - 2);
              double a = u - 1; return 0.5 * a * a + 0.5;)

VELMORA_CURVE(CubicIn, return t * t * t;)
VELMORA_CURVE(CubicOut, double u = t - 1; return u * u * u + 1;)
VELMORA_CURVE(CubicInOut, double u = 2 * t; if (u < 1) return 0.5 * u * u * u; double a = u - 2;
              return 0.5 * (a * a * a + 2);)
VELMORA_CURVE(CubicOutIn, double a = 2 * t - 1; return 0.5 * (a * a * a + 1);)

VELMORA_CURVE(QuartIn, return t * t * t * t;)
VELMORA_CURVE(QuartOut, double u = t - 1; return 1 - u * u * u * u;)
VELMORA_CURVE(QuartInOut, double u = 2 * t; if (u < 1) return 0.5 * u * u * u * u; double a = u - 2;
              return -0.5 * (a * a * a * a - 2);)
VELMORA_CURVE(QuartOutIn, double b = 2 * t - 1; double a = 0.5 * b * b * b * b;
              if (t < 0.5) return 0.5 - a; return 0.5 + a;)

VELMORA_CURVE(QuintIn, return t * t * t * t * t;)
VELMORA_CURVE(QuintOut, double u = t - 1; return u * u * u * u * u + 1;)
VELMORA_CURVE(QuintInOut, double u = 2 * t; if (u < 1) return 0.5 * u * u * u * u * u; double a = u - 2;
              return 0.5 * a * a * a * a * a + 1;)
VELMORA_CURVE(QuintOutIn, double a = 2 * t - 1; return 0.5 * (a * a * a * a * a + 1);)

VELMORA_CURVE(ExpoIn, if (t == 0) return 0.0; return std::exp((t - 1) * L);)
VELMORA_CURVE(ExpoOut, if (t == 1) return 1.0; return 1 - std::exp(-t * L);)
VELMORA_CURVE(ExpoInOut, if (t == 0) return 0.0; if (t == 1) return 1.0; double u = 2 * t;
              if (u < 1) return 0.5 * std::exp((u - 1) * L); return 0.5 * (2 - std::exp(-(u - 1) * L));)
VELMORA_CURVE(ExpoOutIn, if (t < 0.5) return 0.5 * (1 - std::exp(-2 * t * L)); if (t == 0.5) return 0.5;
              return 0.5 * (std::exp((2 * t - 2) * L) + 1);)

VELMORA_CURVE(CircIn, if (t < -1 || t > 1) return 0.0; return 1 - std::sqrt(1 - t * t);)
VELMORA_CURVE(CircOut, if (t < 0 || t > 2) return 0.0; return std::sqrt((2 - t) * t);)
VELMORA_CURVE(CircInOut, if (t < -0.5 || t > 1.5) return 0.5; double u = 2 * t;
              if (u < 1) return -0.5 * (std::sqrt(1 - u * u) - 1); double a = u - 2;
              return 0.5 * (std::sqrt(1 - a * a) + 1);)
VELMORA_CURVE(CircOutIn, if (t < 0) return 0.0; if (t > 1) return 1.0; double a = 2 * t - 1;
              if (t < 0.5) return 0.5 * std::sqrt(1 - a * a); return -0.5 * (std::sqrt(1 - a * a) - 2);)

VELMORA_CURVE(BounceOut, return bounce(t);)
VELMORA_CURVE(BounceIn, return 1 - bounce(1 - t);)
VELMORA_CURVE(BounceInOut, if (t < 0.5) return 0.5 * (1 - bounce(1 - 2 * t)); return 0.5 * bounce(2 * t - 1) + 0.5;)
VELMORA_CURVE(BounceOutIn, if (t < 0.5) return 0.5 * bounce(2 * t); return 1 - 0.5 * bounce(2 - 2 * t);)

VELMORA_CURVE(BackIn, if (t == 0) return 0.0; if (t == 1) return 1.0; return t * t * ((S + 1) * t - S);)
VELMORA_CURVE(BackOut, if (t == 0) return 0.0; if (t == 1) return 1.0; double u = t - 1;
              return u * u * ((S + 1) * u + S) + 1;)
VELMORA_CURVE(BackInOut, if (t == 0) return 0.0; if (t == 1) return 1.0; double u = 2 * t;
              if (u < 1) return 0.5 * u * u * ((R + 1) * u - R); double a = u - 2;
              return 0.5 * (a * a * ((R + 1) * a + R) + 2);)
VELMORA_CURVE(BackOutIn, if (t == 0) return 0.0; if (t == 1) return 1.0; double a = 2 * t - 1;
              if (t < 0.5) return 0.5 * (a * a * ((S + 1) * a + S) + 1);
              return 0.5 * a * a * ((S + 1) * a - S) + 0.5;)

VELMORA_CURVE(ElasticIn, if (t == 0) return 0.0; if (t == 1) return 1.0; double k = t - 1;
              return -(wave(k) * std::exp(k * L));)
VELMORA_CURVE(ElasticOut, if (t == 0) return 0.0; if (t == 1) return 1.0; return wave(t) * std::exp(-t * L) + 1;)
VELMORA_CURVE(ElasticInOut, if (t == 0) return 0.0; if (t == 1) return 1.0; double k = 2 * t - 1;
              if (2 * t < 1) return -0.5 * wave(k) * std::exp(k * L); return 0.5 * wave(k) * std::exp(-k * L) + 1;)
VELMORA_CURVE(ElasticOutIn,
              if (t < 0.5) {
                  double k = 2 * t;
                  if (k == 0) return 0.0;
                  // At t = 0.075, k is 0.15, the wave is 1 and the decay about 0.354, giving about
                  // 0.677: the curve passes 0.5 and then settles. Near k = 1 the sum is still
                  // about 0.50024, so t = 0.5 is answered separately.
                  return 0.5 * wave(k) * std::exp(-k * L) + 0.5;
              } if (t == 0.5) return 0.5;
              if (t == 1) return 1.0; double k = 2 * t - 2; return 0.5 - 0.5 * wave(k) * std::exp(k * L);)

VELMORA_CURVE(WarpIn, return t < 1 ? 0.0 : 1.0;)
VELMORA_CURVE(WarpOut, return t <= 0 ? 0.0 : 1.0;)
VELMORA_CURVE(WarpInOut, return t < 0.5 ? 0.0 : 1.0;)
VELMORA_CURVE(WarpOutIn, if (t <= 0) return 0.0; if (t < 1) return 0.5; return 1.0;)

#undef VELMORA_CURVE

// The shared instances: constant-initialised, so they exist before any
// static initialiser of another file could ask for them.
constinit Linear linearCurve;
// Not const, because Easing hands these objects out as pointers to non-const. The sine curves
// answer 0 and 1 by hand: the cosine of the double nearest to pi/2 is about 6e-17, not 0, so 1 -
// cos would miss the exact end.
constinit SineIn sineInCurve;
constinit SineOut sineOutCurve;
constinit SineInOut sineInOutCurve;
constinit SineOutIn sineOutInCurve;
constinit QuadIn quadInCurve;
constinit QuadOut quadOutCurve;
constinit QuadInOut quadInOutCurve;
constinit QuadOutIn quadOutInCurve;
constinit CubicIn cubicInCurve;
constinit CubicOut cubicOutCurve;
constinit CubicInOut cubicInOutCurve;
constinit CubicOutIn cubicOutInCurve;
constinit QuartIn quartInCurve;
constinit QuartOut quartOutCurve;
constinit QuartInOut quartInOutCurve;
constinit QuartOutIn quartOutInCurve;
constinit QuintIn quintInCurve;
constinit QuintOut quintOutCurve;
constinit QuintInOut quintInOutCurve;
constinit QuintOutIn quintOutInCurve;
constinit ExpoIn expoInCurve;
constinit ExpoOut expoOutCurve;
constinit ExpoInOut expoInOutCurve;
constinit ExpoOutIn expoOutInCurve;
// Where the root would be of a negative number the circular curves return a constant, so circIn
// gives 0 at t = 1.5 instead of NaN.
constinit CircIn circInCurve;
constinit CircOut circOutCurve;
constinit CircInOut circInOutCurve;
constinit CircOutIn circOutInCurve;
constinit BounceIn bounceInCurve;
constinit BounceOut bounceOutCurve;
constinit BounceInOut bounceInOutCurve;
constinit BounceOutIn bounceOutInCurve;
// backIn, backOut and backInOut leave the range 0..1 between their ends: a tween from 0 to 100
// with backIn dips to about -10. backOutIn swings only around its middle value.
constinit BackIn backInCurve;
constinit BackOut backOutCurve;
constinit BackInOut backInOutCurve;
constinit BackOutIn backOutInCurve;
// Without the check for t = 0, elasticIn would start at about -0.0005, as the wave at k = -1 is
// 0.5 and the decay is 1/1024.
constinit ElasticIn elasticInCurve;
constinit ElasticOut elasticOutCurve;
constinit ElasticInOut elasticInOutCurve;
constinit ElasticOutIn elasticOutInCurve;
// The warp curves are steps: warpOut is at the end as soon as t exceeds 0, warpIn only from t = 1,
// and warpOutIn waits at 0.5 in between.
constinit WarpOut warpOutCurve;
constinit WarpIn warpInCurve;
constinit WarpInOut warpInOutCurve;
constinit WarpOutIn warpOutInCurve;

}  // namespace

// Addresses of static objects are constant expressions, so these pointers too are set before
// dynamic initialisation, and _tween can fall back on Easing::linear even from a static object's
// constructor.
EasingFunction* const Easing::linear = &linearCurve;
EasingFunction* const Easing::sineIn = &sineInCurve;
EasingFunction* const Easing::sineOut = &sineOutCurve;
EasingFunction* const Easing::sineInOut = &sineInOutCurve;
EasingFunction* const Easing::sineOutIn = &sineOutInCurve;
EasingFunction* const Easing::quadIn = &quadInCurve;
EasingFunction* const Easing::quadOut = &quadOutCurve;
EasingFunction* const Easing::quadInOut = &quadInOutCurve;
EasingFunction* const Easing::quadOutIn = &quadOutInCurve;
EasingFunction* const Easing::cubicIn = &cubicInCurve;
EasingFunction* const Easing::cubicOut = &cubicOutCurve;
EasingFunction* const Easing::cubicInOut = &cubicInOutCurve;
EasingFunction* const Easing::cubicOutIn = &cubicOutInCurve;
EasingFunction* const Easing::quartIn = &quartInCurve;
EasingFunction* const Easing::quartOut = &quartOutCurve;
EasingFunction* const Easing::quartInOut = &quartInOutCurve;
EasingFunction* const Easing::quartOutIn = &quartOutInCurve;
EasingFunction* const Easing::quintIn = &quintInCurve;
EasingFunction* const Easing::quintOut = &quintOutCurve;
EasingFunction* const Easing::quintInOut = &quintInOutCurve;
EasingFunction* const Easing::quintOutIn = &quintOutInCurve;
EasingFunction* const Easing::expoIn = &expoInCurve;
EasingFunction* const Easing::expoOut = &expoOutCurve;
EasingFunction* const Easing::expoInOut = &expoInOutCurve;
EasingFunction* const Easing::expoOutIn = &expoOutInCurve;
EasingFunction* const Easing::circIn = &circInCurve;
EasingFunction* const Easing::circOut = &circOutCurve;
EasingFunction* const Easing::circInOut = &circInOutCurve;
EasingFunction* const Easing::circOutIn = &circOutInCurve;
EasingFunction* const Easing::bounceIn = &bounceInCurve;
EasingFunction* const Easing::bounceOut = &bounceOutCurve;
EasingFunction* const Easing::bounceInOut = &bounceInOutCurve;
EasingFunction* const Easing::bounceOutIn = &bounceOutInCurve;
EasingFunction* const Easing::backIn = &backInCurve;
EasingFunction* const Easing::backOut = &backOutCurve;
EasingFunction* const Easing::backInOut = &backInOutCurve;
EasingFunction* const Easing::backOutIn = &backOutInCurve;
EasingFunction* const Easing::elasticIn = &elasticInCurve;
EasingFunction* const Easing::elasticOut = &elasticOutCurve;
EasingFunction* const Easing::elasticInOut = &elasticInOutCurve;
EasingFunction* const Easing::elasticOutIn = &elasticOutInCurve;
EasingFunction* const Easing::warpOut = &warpOutCurve;
EasingFunction* const Easing::warpIn = &warpInCurve;
EasingFunction* const Easing::warpInOut = &warpInOutCurve;
EasingFunction* const Easing::warpOutIn = &warpOutInCurve;

// The table is built on the first call and then kept; its names are views of string literals, so
// no text is copied. A new curve must be added here by hand, or byName will not find it.
const std::vector<std::pair<std::string_view, EasingFunction*>>& Easing::all() {
    static const std::vector<std::pair<std::string_view, EasingFunction*>> curves = {
        {"linear", linear},         {"sineIn", sineIn},           {"sineOut", sineOut},
        {"sineInOut", sineInOut},   {"sineOutIn", sineOutIn},     {"quadIn", quadIn},
        {"quadOut", quadOut},       {"quadInOut", quadInOut},     {"quadOutIn", quadOutIn},
        {"cubicIn", cubicIn},       {"cubicOut", cubicOut},       {"cubicInOut", cubicInOut},
        {"cubicOutIn", cubicOutIn}, {"quartIn", quartIn},         {"quartOut", quartOut},
        {"quartInOut", quartInOut}, {"quartOutIn", quartOutIn},   {"quintIn", quintIn},
        {"quintOut", quintOut},     {"quintInOut", quintInOut},   {"quintOutIn", quintOutIn},
        {"expoIn", expoIn},         {"expoOut", expoOut},         {"expoInOut", expoInOut},
        {"expoOutIn", expoOutIn},   {"circIn", circIn},           {"circOut", circOut},
        {"circInOut", circInOut},   {"circOutIn", circOutIn},     {"bounceIn", bounceIn},
        {"bounceOut", bounceOut},   {"bounceInOut", bounceInOut}, {"bounceOutIn", bounceOutIn},
        {"backIn", backIn},         {"backOut", backOut},         {"backInOut", backInOut},
        {"backOutIn", backOutIn},   {"elasticIn", elasticIn},     {"elasticOut", elasticOut},
        {"elasticInOut", elasticInOut}, {"elasticOutIn", elasticOutIn}, {"warpOut", warpOut},
        {"warpIn", warpIn},         {"warpInOut", warpInOut},     {"warpOutIn", warpOutIn},
    };
    return curves;
}

// Compares with the entries in turn, exactly and with regard to case: "quadIn" is found, "QuadIn"
// is not.
EasingFunction* Easing::byName(std::string_view name) {
    for (const auto& [n, f] : all())
        if (n == name) return f;
    // _tween replaces a null curve by linear, so an unknown name passed straight on to it gives a
    // linear tween.
    return nullptr;
}

}  // namespace velmora
