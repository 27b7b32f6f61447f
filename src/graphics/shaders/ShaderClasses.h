#pragma once
// The by-name records of the shader effects, so that scripts and game data
// can create them by class name with their constructor arguments (missing
// ones take the constructor's defaults):
//   "ScanlineShader" (scale), "SepiaShader", "GrayscaleShader", "InvertShader",
//   "TintShader" (color, amount), "CSBShader" (contrast, brightness, saturation),
//   "HueShader" (hue, inDegrees), "BlurShader" (radius, dirx, diry),
//   "SharpenShader" (amount), "BloomShader" (the nine weights and thresholds),
//   "GrainShader" (grainamount, colored, coloramount, grainsize, lumamount),
//   "InlineShader" (fragment text), "ExternalShader" (file name).
// Every record has the "BasicShader" operations and the effect's setters.
// Calling this again does nothing.
namespace velmora {

void registerShaderClasses();

}  // namespace velmora
