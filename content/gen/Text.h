// Text inside pictures: glyphs rasterised with FreeType from the same
// freely licensed Japanese face the game uses for its own text.
#pragma once

#include <string>

#include "content/gen/Canvas.h"

namespace gen {

// Path of the face: the fontconfig match for Japanese text.
std::string fontPath();

struct TextMetrics {
    int width = 0;   // advance of the whole string in pixels
    int ascent = 0;  // pixels above the baseline
    int descent = 0; // pixels below it
};

TextMetrics measureText(const std::string& utf8, int pixelSize);
// Adds the string's coverage into the mask with its baseline at y and
// its pen starting at x. Bold thickens the strokes by about a pixel.
void textMask(Mask& m, const std::string& utf8, int pixelSize, float x, float y, bool bold = false);
// The same with the string centred on cx; gives the string's metrics.
TextMetrics centredText(Mask& m, const std::string& utf8, int pixelSize, float cx, float y, bool bold = false);

}  // namespace gen
