/*
 * Implements a float RGBA raster with straight-alpha source-over blending, PNG save and load
 * through libpng, anti-aliased shapes drawn from signed distance functions, mask operations, and
 * value noise with a seeded generator. Each shape helper builds a bounding box and a distance
 * lambda, then `fill` samples pixel centres, turns distance into coverage and blends through
 * `Image::blend`. `outline` and `glow` take the picture's alpha as a `Mask`, dilate or blur it,
 * and lay a colour underneath. They only see what has already been drawn, so they must run after
 * the layer is complete. `hash32` feeds the lattice noise (`hashf`, `vnoise`, `fbm`) and `Rng`.
 */
#include "content/gen/Canvas.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gen {

Color rgb(int r, int g, int b, float a) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }
float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
float lerp(float a, float b, float t) { return a + (b - a) * t; }
// Hermite smoothstep between the two edges, e.g. smooth(0.1, 0.5, 0.3) gives t = 0.5 and a result
// of 0.5.
float smooth(float e0, float e1, float x) {
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
Color mix(Color x, Color y, float t) {
    return {lerp(x.r, y.r, t), lerp(x.g, y.g, t), lerp(x.b, y.b, t), lerp(x.a, y.a, t)};
}
// Only the colour channels are scaled, so a darker shade keeps the same opacity.
Color scale(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

Image::Image(int w, int h, Color fill) : w_(w), h_(h), px_(size_t(w) * h, fill) {}

// Straight (non-premultiplied) source-over. k scales the source alpha, and pixels outside the
// image are ignored. For example, a colour with alpha 0.5 over an opaque pixel gives oa = 1 and an
// even average of the two colours.
void Image::blend(int x, int y, Color c, float k) {
    if (!inside(x, y)) return;
    float sa = clamp01(c.a * k);
    if (sa <= 0) return;
    Color& d = at(x, y);
    float oa = sa + d.a * (1 - sa);
    if (oa <= 0) {
        d = {};
        return;
    }
    d.r = (c.r * sa + d.r * d.a * (1 - sa)) / oa;
    d.g = (c.g * sa + d.g * d.a * (1 - sa)) / oa;
    d.b = (c.b * sa + d.b * d.a * (1 - sa)) / oa;
    d.a = oa;
}

// Composites every source pixel at the given opacity, clipped to this image. `put` below instead
// overwrites pixels, alpha included.
void Image::draw(const Image& src, int dx, int dy, float opacity) {
    for (int y = 0; y < src.h(); ++y)
        for (int x = 0; x < src.w(); ++x) blend(dx + x, dy + y, src.at(x, y), opacity);
}

void Image::put(const Image& src, int dx, int dy) {
    for (int y = 0; y < src.h(); ++y)
        for (int x = 0; x < src.w(); ++x)
            if (inside(dx + x, dy + y)) at(dx + x, dy + y) = src.at(x, y);
}

// Source pixels outside this image are skipped, so those parts of the result keep the new image's
// initial fill.
Image Image::crop(int x0, int y0, int w, int h) const {
    Image out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (inside(x0 + x, y0 + y)) out.at(x, y) = at(x0 + x, y0 + y);
    return out;
}

// Relies on the pixels and the mask values sharing the same row-major w*h layout.
Mask Image::alpha() const {
    Mask m(w_, h_);
    for (size_t i = 0; i < px_.size(); ++i) m.v[i] = px_[i].a;
    return m;
}

// Clamps, then rounds to nearest, e.g. 0.5 becomes 128.
static uint8_t to8(float v) { return uint8_t(std::lround(clamp01(v) * 255.0f)); }

bool Image::savePng(const std::string& path) const {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng long-jumps back here on a write error, after which both structs are destroyed and the
    // file is closed.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    // Eight bits per channel, RGBA, not interlaced.
    png_set_IHDR(png, info, w_, h_, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 6);
    png_write_info(png, info);
    std::vector<uint8_t> row(size_t(w_) * 4);
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) {
            const Color& c = at(x, y);
            uint8_t a = to8(c.a);
            // Fully transparent pixels carry no colour: smaller files and
            // no stray fringe if a renderer filters across the edge.
            row[size_t(x) * 4 + 0] = a ? to8(c.r) : 0;
            row[size_t(x) * 4 + 1] = a ? to8(c.g) : 0;
            row[size_t(x) * 4 + 2] = a ? to8(c.b) : 0;
            row[size_t(x) * 4 + 3] = a;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // The close result is returned so that a failed final flush also reports failure.
    return std::fclose(f) == 0;
}

// The simplified libpng API converts any PNG to 8-bit RGBA. `out` is only replaced once the whole
// read has succeeded.
bool Image::loadPng(const std::string& path, Image& out) {
    png_image im{};
    im.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&im, path.c_str())) return false;
    im.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> buf(PNG_IMAGE_SIZE(im));
    // A row stride of 0 asks for tightly packed rows, which the indexing below assumes.
    if (!png_image_finish_read(&im, nullptr, buf.data(), 0, nullptr)) return false;
    out = Image(int(im.width), int(im.height));
    for (int y = 0; y < out.h(); ++y)
        for (int x = 0; x < out.w(); ++x) {
            const uint8_t* p = &buf[(size_t(y) * out.w() + x) * 4];
            out.at(x, y) = {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
        }
    return true;
}

// ---- shapes ----

void fill(Image& img, const Box& b, const Sdf& sdf, const Shader& shade) {
    // The box is widened by one pixel for the soft edge and clamped to the image.
    int x0 = std::max(0, int(std::floor(b.x0)) - 1), y0 = std::max(0, int(std::floor(b.y0)) - 1);
    int x1 = std::min(img.w() - 1, int(std::ceil(b.x1)) + 1), y1 = std::min(img.h() - 1, int(std::ceil(b.y1)) + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            float d = sdf(px, py);
            // Coverage is 0.5 minus the distance at the pixel centre: d = -0.5 is fully covered, d
            // = 0 half covered and d = 0.5 not covered, which gives a one-pixel anti-aliased edge.
            float cov = clamp01(0.5f - d);
            if (cov <= 0) continue;
            // The shader receives the distance as well, so it can darken towards the rim.
            img.blend(x, y, shade(px, py, d), cov);
        }
}

void fill(Image& img, const Box& b, const Sdf& sdf, Color c) {
    fill(img, b, sdf, [c](float, float, float) { return c; });
}

void fill(Mask& m, const Box& b, const Sdf& sdf, float k) {
    int x0 = std::max(0, int(std::floor(b.x0)) - 1), y0 = std::max(0, int(std::floor(b.y0)) - 1);
    int x1 = std::min(m.w - 1, int(std::ceil(b.x1)) + 1), y1 = std::min(m.h - 1, int(std::ceil(b.y1)) + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float cov = clamp01(0.5f - sdf(x + 0.5f, y + 0.5f)) * k;
            float& v = m.ref(x, y);
            // Takes the maximum rather than a sum, so overlapping shapes in a mask never exceed
            // their own coverage.
            v = std::max(v, cov);
        }
}

float sdCircle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

// Dividing by the gradient length approximates the true distance. For a circle of radius 10 at
// distance 15: k0 = 1.5, k1 = 0.15, giving 1.5 * 0.5 / 0.15 = 5.
float sdEllipse(float x, float y, float cx, float cy, float rx, float ry) {
    // Scaled-circle approximation, corrected by the gradient length so the
    // edge stays one pixel soft all round.
    float dx = (x - cx) / rx, dy = (y - cy) / ry;
    float k0 = std::sqrt(dx * dx + dy * dy);
    float gx = dx / rx, gy = dy / ry;
    float k1 = std::sqrt(gx * gx + gy * gy);
    // At the exact centre the gradient vanishes, so the deepest inside value is returned instead
    // of dividing by zero.
    if (k1 < 1e-6f) return -std::min(rx, ry);
    return k0 * (k0 - 1.0f) / k1;
}

float sdSegment(float x, float y, float ax, float ay, float bx, float by, float r) {
    float px = x - ax, py = y - ay, vx = bx - ax, vy = by - ay;
    float vv = vx * vx + vy * vy;
    // The projection onto the segment is clamped to its ends, giving a capsule. A zero-length
    // segment falls back to a circle around a.
    float t = vv > 0 ? clamp01((px * vx + py * vy) / vv) : 0;
    return std::hypot(px - vx * t, py - vy * t) - r;
}

// A box with half extents hw and hh whose corners are rounded by `round`.
float sdBox(float x, float y, float cx, float cy, float hw, float hh, float round) {
    float qx = std::fabs(x - cx) - hw + round, qy = std::fabs(y - cy) - hh + round;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0f) - round;
}

float sdPolygon(float x, float y, const std::vector<std::pair<float, float>>& v) {
    float d = 1e30f;
    bool in = false;
    size_t n = v.size();
    // Keeps the squared distance to the nearest edge and flips `in` on each edge crossing the
    // horizontal through the point. This decides the sign, so vertices may run in either order.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        float ex = v[j].first - v[i].first, ey = v[j].second - v[i].second;
        float wx = x - v[i].first, wy = y - v[i].second;
        float t = clamp01((wx * ex + wy * ey) / (ex * ex + ey * ey));
        float bx = wx - ex * t, by = wy - ey * t;
        d = std::min(d, bx * bx + by * by);
        bool c1 = y >= v[i].second, c2 = y < v[j].second;
        float cr = ex * wy - ey * wx;
        if ((c1 && c2 && cr > 0) || (!c1 && !c2 && cr < 0)) in = !in;
    }
    return (in ? -1.0f : 1.0f) * std::sqrt(d);
}

// Polynomial smooth minimum over a blend width k. With a = b = 0 and k = 4, h = 0.5 and the result
// is -1, so the joint swells by one pixel.
float sdUnion(float a, float b, float k) {
    if (k <= 0) return std::min(a, b);
    float h = clamp01(0.5f + 0.5f * (b - a) / k);
    return lerp(b, a, h) - k * h * (1 - h);
}

void disc(Image& img, float cx, float cy, float r, Color c) {
    fill(img, {cx - r, cy - r, cx + r, cy + r}, [=](float x, float y) { return sdCircle(x, y, cx, cy, r); }, c);
}

void ellipse(Image& img, float cx, float cy, float rx, float ry, Color c) {
    fill(img, {cx - rx, cy - ry, cx + rx, cy + ry}, [=](float x, float y) { return sdEllipse(x, y, cx, cy, rx, ry); }, c);
}

void line(Image& img, float ax, float ay, float bx, float by, float width, Color c) {
    float r = width / 2;
    fill(img, {std::min(ax, bx) - r, std::min(ay, by) - r, std::max(ax, bx) + r, std::max(ay, by) + r},
         [=](float x, float y) { return sdSegment(x, y, ax, ay, bx, by, r); }, c);
}

void ring(Image& img, float cx, float cy, float r, float width, Color c) {
    float o = r + width / 2;
    // The absolute distance to the circle minus half the width yields a band of that width centred
    // on radius r.
    fill(img, {cx - o, cy - o, cx + o, cy + o},
         [=](float x, float y) { return std::fabs(sdCircle(x, y, cx, cy, r)) - width / 2; }, c);
}

void polygon(Image& img, const std::vector<std::pair<float, float>>& pts, Color c) {
    // The bounding box starts inverted so that the first vertex sets it.
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (auto& p : pts) {
        b.x0 = std::min(b.x0, p.first);
        b.y0 = std::min(b.y0, p.second);
        b.x1 = std::max(b.x1, p.first);
        b.y1 = std::max(b.y1, p.second);
    }
    // Capturing `pts` by reference holds only because `fill` calls the lambda before returning.
    fill(img, b, [&pts](float x, float y) { return sdPolygon(x, y, pts); }, c);
}

// `light` scales how far the highlight moves towards white.
void shadedBall(Image& img, float cx, float cy, float rx, float ry, Color base, float light) {
    Color dark = scale(base, 0.45f), hi = mix(base, rgb(255, 255, 255), 0.55f * light);
    fill(img, {cx - rx, cy - ry, cx + rx, cy + ry}, [=](float x, float y) { return sdEllipse(x, y, cx, cy, rx, ry); },
         [=](float x, float y, float) {
             float nx = (x - cx) / rx, ny = (y - cy) / ry;
             float r2 = nx * nx + ny * ny;
             // Cel-like bands: a lit face, a shaded side and a rim.
             float lit = clamp01(0.6f - 0.45f * (nx * 0.7f + ny * 0.7f) - 0.35f * r2);
             Color c = mix(dark, base, smooth(0.05f, 0.35f, lit));
             // The glint is a small spot offset up and to the left in normalised ball coordinates.
             float glint = std::hypot(nx + 0.38f, ny + 0.42f);
             c = mix(c, hi, (1 - smooth(0.12f, 0.32f, glint)) * 0.9f);
             return c;
         });
}

// ---- mask operations ----

void boxBlur(Mask& m, int r) {
    if (r <= 0) return;
    // Each pass is a separable running-sum box blur over a window of 2r + 1, e.g. five pixels for
    // r = 2. Two passes give a softer, tent-like falloff.
    std::vector<float> tmp(m.v.size());
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 0; y < m.h; ++y) {
            float acc = 0;
            for (int x = -r; x <= r; ++x) acc += m.at(x, y);
            for (int x = 0; x < m.w; ++x) {
                tmp[size_t(y) * m.w + x] = acc / (2 * r + 1);
                // Slides the window: the entering sample is added and the leaving one subtracted.
                acc += m.at(x + r + 1, y) - m.at(x - r, y);
            }
        }
        for (int x = 0; x < m.w; ++x) {
            float acc = 0;
            // Rows beyond the top and bottom count as zero in the vertical sums.
            for (int y = -r; y <= r; ++y) acc += (y >= 0 && y < m.h) ? tmp[size_t(y) * m.w + x] : 0;
            for (int y = 0; y < m.h; ++y) {
                m.v[size_t(y) * m.w + x] = acc / (2 * r + 1);
                int ya = y + r + 1, yb = y - r;
                acc += (ya < m.h ? tmp[size_t(ya) * m.w + x] : 0) - (yb >= 0 ? tmp[size_t(yb) * m.w + x] : 0);
            }
        }
    }
}

Mask dilate(const Mask& m, float radius) {
    Mask out(m.w, m.h);
    int r = int(std::ceil(radius));
    std::vector<std::pair<std::pair<int, int>, float>> offs;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            // Offsets get a soft rim weight. For radius 1.5, the offset (1,1) at distance 1.414
            // weighs 0.586, and (2,0) at distance 2 weighs 0 and is dropped.
            float k = clamp01(radius + 0.5f - std::hypot(float(dx), float(dy)));
            if (k > 0) offs.push_back({{dx, dy}, k});
        }
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            float best = 0;
            for (auto& o : offs) {
                // Each output pixel is the strongest weighted neighbour, so edges grow outward by
                // about the radius.
                float v = m.at(x + o.first.first, y + o.first.second) * o.second;
                if (v > best) best = v;
            }
            out.ref(x, y) = best;
        }
    return out;
}

void paintMask(Image& img, const Mask& m, Color c, float k) {
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x)
            if (m.at(x, y) > 0) img.blend(x, y, c, m.at(x, y) * k);
}

void paintMask(Image& img, const Mask& m, const Shader& shade) {
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x)
            if (m.at(x, y) > 0) img.blend(x, y, shade(x + 0.5f, y + 0.5f, 0), m.at(x, y));
}

// Puts a layer of colour under the picture where mask says, keeping the
// picture on top.
static void underlay(Image& img, const Mask& m, Color c) {
    for (int y = 0; y < img.h(); ++y)
        for (int x = 0; x < img.w(); ++x) {
            float k = clamp01(m.at(x, y) * c.a);
            if (k <= 0) continue;
            Color top = img.at(x, y);
            Color base = {c.r, c.g, c.b, k};
            // top over base
            float oa = top.a + base.a * (1 - top.a);
            if (oa <= 0) continue;
            Color o;
            o.r = (top.r * top.a + base.r * base.a * (1 - top.a)) / oa;
            o.g = (top.g * top.a + base.g * base.a * (1 - top.a)) / oa;
            o.b = (top.b * top.a + base.b * base.a * (1 - top.a)) / oa;
            o.a = oa;
            img.at(x, y) = o;
        }
}

// The dilated silhouette becomes a border about `width` pixels wide around every opaque part.
void outline(Image& img, Color c, float width) { underlay(img, dilate(img.alpha(), width), c); }

void glow(Image& img, Color c, float radius, float strength) {
    Mask m = img.alpha();
    // The blur radius is half the glow radius, rounded, e.g. 6 gives a box radius of 3. `strength`
    // then amplifies the faint blurred fringe before clamping.
    boxBlur(m, int(radius / 2 + 0.5f));
    for (float& v : m.v) v = clamp01(v * strength);
    underlay(img, m, c);
}

// ---- noise ----

uint32_t hash32(uint32_t x) {
    // Integer avalanche mix: the shift-xor and multiply rounds spread each input bit across the
    // output.
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

float hashf(int x, int y, int seed) {
    // One mixing round is enough for lattice values and keeps noise cheap.
    uint32_t h = hash32(uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ uint32_t(seed) * 83492791u);
    // The low 24 bits fit a float exactly, giving a value in [0, 1).
    return (h & 0xffffff) / float(0x1000000);
}

// A positive modulo for tiling, e.g. -1 with period 4 gives 3. A period of zero or less leaves v
// unwrapped.
static int wrapi(int v, int p) { return p > 0 ? ((v % p) + p) % p : v; }

float vnoise(float x, float y, int seed, int px, int py) {
    int ix = int(std::floor(x)), iy = int(std::floor(y));
    float fx = x - ix, fy = y - iy;
    // Smoothstep weights remove the visible creases at lattice lines that plain bilinear blending
    // would leave.
    float ux = fx * fx * (3 - 2 * fx), uy = fy * fy * (3 - 2 * fy);
    auto h = [&](int a, int b) { return hashf(wrapi(a, px), wrapi(b, py), seed); };
    float a = h(ix, iy), b = h(ix + 1, iy), c = h(ix, iy + 1), d = h(ix + 1, iy + 1);
    return lerp(lerp(a, b, ux), lerp(c, d, ux), uy);
}

// Each octave doubles the frequency and the tiling period, halves the amplitude and offsets the
// seed. Dividing by the summed amplitudes (0.9375 for four octaves) keeps the result in [0, 1).
float fbm(float x, float y, int seed, int octaves, int px, int py) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * vnoise(x, y, seed + o * 101, px, py);
        norm += amp;
        x *= 2;
        y *= 2;
        px *= 2;
        py *= 2;
        amp *= 0.5f;
    }
    return sum / norm;
}

uint32_t Rng::next() {
    // A linear congruential step, hashed on output so that consecutive values are well mixed.
    s_ = s_ * 1664525u + 1013904223u;
    return hash32(s_);
}
float Rng::uni() { return (next() & 0xffffff) / float(0x1000000); }
float Rng::range(float lo, float hi) { return lo + (hi - lo) * uni(); }
// Both bounds are inclusive, e.g. irange(2, 4) returns 2, 3 or 4.
int Rng::irange(int lo, int hi) { return lo + int(next() % uint32_t(hi - lo + 1)); }

}  // namespace gen
