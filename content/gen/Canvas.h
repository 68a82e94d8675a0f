// A small software painter for the content generators: float RGBA images,
// anti-aliased shapes given as signed distance functions, masks, outlines,
// glows and tileable noise. Everything is plain arithmetic with no clocks or
// threads, so the same program paints the same bytes every run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gen {

struct Color {
    float r = 0, g = 0, b = 0, a = 0;
};

Color rgb(int r, int g, int b, float a = 1.0f);
Color mix(Color x, Color y, float t);
Color scale(Color c, float k);  // scales the colour, keeps alpha
Color withAlpha(Color c, float a);

float clamp01(float v);
float smooth(float e0, float e1, float x);
float lerp(float a, float b, float t);
constexpr float kPi = 3.14159265358979f;

// A coverage or alpha mask, 0..1 per pixel.
struct Mask {
    int w = 0, h = 0;
    std::vector<float> v;
    Mask() = default;
    Mask(int w_, int h_) : w(w_), h(h_), v(size_t(w_) * h_, 0.0f) {}
    float at(int x, int y) const { return (x < 0 || y < 0 || x >= w || y >= h) ? 0.0f : v[size_t(y) * w + x]; }
    float& ref(int x, int y) { return v[size_t(y) * w + x]; }
};

class Image {
public:
    Image() = default;
    Image(int w, int h, Color fill = {});
    int w() const { return w_; }
    int h() const { return h_; }
    Color& at(int x, int y) { return px_[size_t(y) * w_ + x]; }
    const Color& at(int x, int y) const { return px_[size_t(y) * w_ + x]; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }

    // Source-over blend of c with extra coverage k.
    void blend(int x, int y, Color c, float k = 1.0f);

    // Copies src with its top-left at (dx, dy), blending over.
    void draw(const Image& src, int dx, int dy, float opacity = 1.0f);
    // Copies src unblended (replaces pixels).
    void put(const Image& src, int dx, int dy);
    Image crop(int x, int y, int w, int h) const;
    Mask alpha() const;

    bool savePng(const std::string& path) const;
    static bool loadPng(const std::string& path, Image& out);

private:
    int w_ = 0, h_ = 0;
    std::vector<Color> px_;
};

// Distance field of a shape: negative inside, in pixels.
using Sdf = std::function<float(float x, float y)>;
// Colour of the shape at a pixel; d is the signed distance there.
using Shader = std::function<Color(float x, float y, float d)>;

struct Box {
    float x0, y0, x1, y1;
};

// Fills the shape with anti-aliased edges; only pixels inside the box are
// visited, so give a box that encloses the shape.
void fill(Image& img, const Box& box, const Sdf& sdf, const Shader& shade);
void fill(Image& img, const Box& box, const Sdf& sdf, Color c);
// Adds the shape's coverage to a mask (max).
void fill(Mask& m, const Box& box, const Sdf& sdf, float k = 1.0f);

// Signed distance primitives.
float sdCircle(float x, float y, float cx, float cy, float r);
float sdEllipse(float x, float y, float cx, float cy, float rx, float ry);
float sdSegment(float x, float y, float ax, float ay, float bx, float by, float r);
float sdBox(float x, float y, float cx, float cy, float hw, float hh, float round = 0);
float sdPolygon(float x, float y, const std::vector<std::pair<float, float>>& pts);
float sdUnion(float a, float b, float k = 0);  // k > 0 gives a smooth blend

// Convenience shapes.
void disc(Image& img, float cx, float cy, float r, Color c);
void ellipse(Image& img, float cx, float cy, float rx, float ry, Color c);
void line(Image& img, float ax, float ay, float bx, float by, float width, Color c);
void ring(Image& img, float cx, float cy, float r, float width, Color c);
void polygon(Image& img, const std::vector<std::pair<float, float>>& pts, Color c);
// A ball lit from the upper left: base colour, darker rim, soft highlight.
void shadedBall(Image& img, float cx, float cy, float rx, float ry, Color base, float light = 1.0f);

// Paints a dark rim of the given width around everything opaque in img
// (behind it), so sprites read on any background.
void outline(Image& img, Color c, float width);
// A soft halo of colour c behind the picture.
void glow(Image& img, Color c, float radius, float strength = 1.0f);
void boxBlur(Mask& m, int radius);
Mask dilate(const Mask& m, float radius);
void paintMask(Image& img, const Mask& m, Color c, float k = 1.0f);
void paintMask(Image& img, const Mask& m, const Shader& shade);

// Deterministic noise.
uint32_t hash32(uint32_t x);
float hashf(int x, int y, int seed);  // 0..1
// Smooth value noise with an optional wrap period (0 = none) on each axis.
float vnoise(float x, float y, int seed, int periodX = 0, int periodY = 0);
float fbm(float x, float y, int seed, int octaves, int periodX = 0, int periodY = 0);

// A little deterministic generator for scattering details.
class Rng {
public:
    explicit Rng(uint32_t seed) : s_(seed * 2654435761u + 12345u) {}
    uint32_t next();
    float uni();                        // 0..1
    float range(float lo, float hi);
    int irange(int lo, int hi);  // inclusive
private:
    uint32_t s_;
};

}  // namespace gen
