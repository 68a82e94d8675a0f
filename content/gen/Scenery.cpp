// Scrolling stage backgrounds, boss backdrops, the frame with its side
// panel, the gauges and the three banners.
#include <cmath>

#include "content/gen/Art.h"
#include "content/gen/Text.h"

namespace gen {

namespace {

const int kLoop = 1200;  // the background repeats every 1200 px

// Calls paint(x, y) for every pixel of a 600 x 1200 strip and fills it.
Image strip(const std::function<Color(float x, float y)>& paint) {
    Image img(600, kLoop);
    for (int y = 0; y < kLoop; ++y)
        for (int x = 0; x < 600; ++x) img.at(x, y) = paint(x + 0.5f, y + 0.5f);
    return img;
}

// Draws something at y and again one loop above and below, so features
// that cross the seam continue on the other side.
void wrapped(const std::function<void(float dy)>& draw) {
    for (int k = -1; k <= 1; ++k) draw(float(k * kLoop));
}

// Darker toward the sides, like the curved wall of a tube seen from inside.
float tube(float x) {
    float u = (x - 300) / 300;
    return 1 - 0.55f * u * u;
}

Color stageOne(float x, float y) {
    // Muscular rings of the gullet: ten folds per loop, warped by noise.
    float warp = fbm(x / 80, y / 80, 11, 3, 0, 15) * 40;
    float ph = (y + warp + 12 * std::sin(x / 90)) * 2 * kPi / 120;
    float fold = 0.5f + 0.5f * std::sin(ph);
    float n = fbm(x / 30, y / 30, 12, 4, 0, 40);
    Color c = mix(rgb(70, 18, 32), rgb(150, 55, 70), fold * 0.8f + n * 0.25f);
    c = mix(c, rgb(200, 110, 120), smooth(0.93f, 1.0f, fold) * 0.5f);
    return scale(c, tube(x));
}

Color stageTwo(float x, float y) {
    // Villi: a dense field of small finger tips, with broad circular folds.
    float cell = 20;
    float gy = y / cell, row = std::floor(gy);
    float gx = x / cell + (int(row) % 2 ? 0.5f : 0.0f);
    float fx = gx - std::floor(gx) - 0.5f, fy = gy - row - 0.5f;
    float j = hashf(int(std::floor(gx)), ((int(row) % 60) + 60) % 60, 21);
    float r = std::hypot(fx + 0.08f, fy + 0.12f) * (1.1f + 0.3f * j);
    float tip = 1 - smooth(0.15f, 0.55f, r);
    float fold = 0.5f + 0.5f * std::sin((y + 20 * std::sin(x / 70)) * 2 * kPi / 200);
    float n = fbm(x / 40, y / 40, 22, 3, 0, 30);
    Color base = mix(rgb(70, 32, 26), rgb(125, 66, 44), fold * 0.6f + n * 0.3f);
    Color c = mix(scale(base, 0.88f), mix(base, rgb(220, 150, 105), 0.14f), tip);
    return scale(c, tube(x));
}

Color stageThree(float x, float y) {
    // Plasma streaming down a vessel; the walls show at both sides.
    float n = fbm(x / 60, y / 25, 31, 4, 0, 48);
    float streak = fbm(x / 12, y / 120, 32, 2, 0, 10);
    Color c = mix(rgb(60, 5, 15), rgb(120, 20, 30), n * 0.7f + streak * 0.3f);
    float wall = smooth(230, 290, std::fabs(x - 300));
    float vein = fbm(x / 20, y / 20, 33, 3, 0, 60);
    Color w = mix(rgb(85, 24, 44), rgb(130, 52, 72), smooth(0.35f, 0.7f, vein));
    return scale(mix(c, w, wall), 0.6f + 0.4f * tube(x));
}

Color stageExtra(float x, float y) {
    // Deep violet tissue of the nerve centre.
    float n = fbm(x / 75, y / 75, 41, 4, 0, 16);
    float m = fbm(x / 25, y / 25, 42, 3, 0, 48);
    Color c = mix(rgb(12, 10, 35), rgb(45, 30, 80), n * 0.8f + m * 0.2f);
    return scale(c, 0.7f + 0.3f * tube(x));
}

void bloodCell(Image& img, float cx, float cy, float r, float tilt) {
    fill(img, {cx - r - 2, cy - r - 2, cx + r + 2, cy + r + 2}, [=](float x, float y) {
        float u = (x - cx) * std::cos(tilt) + (y - cy) * std::sin(tilt);
        float v = -(x - cx) * std::sin(tilt) + (y - cy) * std::cos(tilt);
        return sdEllipse(u, v, 0, 0, r, r * 0.8f);
    }, [=](float x, float y, float d) {
        // The dimple in the middle of a red cell.
        float t = std::hypot(x - cx, y - cy) / r;
        // Kept dull and dark so they never pass for bullets.
        Color c = mix(rgb(130, 28, 40), rgb(85, 12, 22), 1 - smooth(0.1f, 0.55f, t));
        c = mix(c, rgb(150, 50, 60), smooth(0.6f, 0.85f, t) * (1 - smooth(-3, 0, d)));
        c = mix(c, rgb(60, 5, 15), smooth(-2.5f, 0, d));
        c.a = 0.75f;
        return c;
    });
}

}  // namespace

Image makeStageOne(uint32_t seed) {
    Image img = strip(stageOne);
    Rng rng(seed);
    // Glistening beads of mucus.
    for (int i = 0; i < 60; ++i) {
        float x = rng.range(40, 560), y = rng.range(0, kLoop), r = rng.range(2, 5);
        wrapped([&](float dy) {
            disc(img, x, y + dy, r, rgb(255, 200, 210, 0.25f));
            disc(img, x - r * 0.3f, y + dy - r * 0.3f, r * 0.35f, rgb(255, 240, 240, 0.5f));
        });
    }
    return img;
}

Image makeStageTwo(uint32_t seed) {
    Image img = strip(stageTwo);
    Rng rng(seed);
    for (int i = 0; i < 25; ++i) {
        float x = rng.range(60, 540), y = rng.range(0, kLoop), r = rng.range(4, 9);
        wrapped([&](float dy) { ring(img, x, y + dy, r, 1.2f, rgb(255, 220, 170, 0.3f)); });
    }
    return img;
}

Image makeStageThree(uint32_t seed) {
    Image img = strip(stageThree);
    Rng rng(seed);
    for (int i = 0; i < 45; ++i) {
        float x = rng.range(70, 530), y = rng.range(0, kLoop), r = rng.range(10, 16), t = rng.range(0, kPi);
        wrapped([&](float dy) {
            if (y + dy > -20 && y + dy < kLoop + 20) bloodCell(img, x, y + dy, r, t);
        });
    }
    return img;
}

static void neuron(Image& img, Rng& rng, float x, float y, float dy, float scaleR) {
    int arms = rng.irange(4, 6);
    for (int a = 0; a < arms; ++a) {
        float ang = rng.range(0, 2 * kPi), len = rng.range(40, 110) * scaleR;
        float px = x, py = y + dy;
        for (int s = 0; s < 6; ++s) {
            float nx = px + std::cos(ang) * len / 6, ny = py + std::sin(ang) * len / 6;
            line(img, px, py, nx, ny, 2.5f * (1 - s / 7.0f) * scaleR + 0.6f, rgb(90, 110, 230, 0.3f));
            ang += rng.range(-0.4f, 0.4f);
            px = nx;
            py = ny;
        }
        disc(img, px, py, 2.0f, rgb(160, 190, 255, 0.4f));
    }
    disc(img, x, y + dy, 9 * scaleR, rgb(60, 70, 200, 0.45f));
    disc(img, x, y + dy, 5 * scaleR, rgb(140, 170, 240, 0.55f));
}

Image makeStageExtra(uint32_t seed) {
    Image img = strip(stageExtra);
    for (int i = 0; i < 26; ++i) {
        Rng pos(seed + i);
        float x = pos.range(40, 560), y = pos.range(0, kLoop), s = pos.range(0.6f, 1.2f);
        wrapped([&](float dy) {
            Rng shape(seed * 31 + i);  // the same neuron on both sides of the seam
            neuron(img, shape, x, y, dy, s);
        });
    }
    return img;
}

// ---- boss backdrops: the same palettes, a still chamber ----

static Image backdrop(const std::function<Color(float, float)>& paint) {
    Image img(600, 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 600; ++x) {
            float v = 1 - 0.5f * smooth(200, 430, std::hypot(x - 300.0f, y - 280.0f));
            img.at(x, y) = scale(paint(x + 0.5f, y + 0.5f), v);
        }
    return img;
}

Image makeStageOneBoss(uint32_t) {
    // The gate of the stomach: folds drawn together toward a closed ring.
    return backdrop([](float x, float y) {
        float dx = x - 300, dy = y - 200;
        float r = std::hypot(dx, dy), a = std::atan2(dy, dx);
        float folds = 0.5f + 0.5f * std::sin(a * 14 + fbm(x / 60, y / 60, 51, 3) * 4 + r / 40);
        float n = fbm(x / 30, y / 30, 52, 4);
        Color c = mix(rgb(70, 18, 32), rgb(150, 55, 70), folds * 0.7f + n * 0.3f);
        return mix(rgb(25, 5, 12), c, smooth(25, 80, r));
    });
}

Image makeStageTwoBoss(uint32_t) {
    return backdrop([](float x, float y) {
        float r = std::hypot(x - 300, y - 260);
        float fold = 0.5f + 0.5f * std::sin(r / 18 + fbm(x / 50, y / 50, 61, 3) * 3);
        float v = stageTwo(x, y).r;
        Color c = mix(rgb(80, 35, 25), rgb(160, 85, 55), fold * 0.6f + v * 0.4f);
        return c;
    });
}

Image makeStageThreeBoss(uint32_t seed) {
    // A fork where the vessel splits in two: a ridge of wall tissue divides
    // the stream above the arena.
    Image img = backdrop([](float x, float y) {
        float n = fbm(x / 50, y / 30, 71, 4);
        Color plasma = mix(rgb(60, 5, 15), rgb(120, 20, 30), n);
        float ridge = sdPolygon(x, y, {{300, 170}, {215, -20}, {385, -20}}) - 18;
        float sides = 265 - std::fabs(x - 300);
        float wallness = 1 - smooth(-10, 10, std::min(ridge, sides));
        float vein = fbm(x / 20, y / 20, 72, 3);
        Color wall = mix(rgb(80, 22, 40), rgb(120, 48, 66), smooth(0.35f, 0.7f, vein));
        return mix(plasma, wall, wallness);
    });
    Rng rng(seed);
    for (int i = 0; i < 20; ++i) bloodCell(img, rng.range(80, 520), rng.range(200, 600), rng.range(10, 16), rng.range(0, kPi));
    return img;
}

Image makeStageExtraBoss(uint32_t seed) {
    Image img = backdrop([](float x, float y) {
        float r = std::hypot(x - 300, y - 250);
        Color c = stageExtra(x, y);
        // A faint halo where the heart of the nerve centre beats.
        return mix(c, rgb(70, 40, 120), (1 - smooth(40, 260, r)) * 0.5f);
    });
    Rng rng(seed);
    for (int i = 0; i < 14; ++i) {
        float a = i * 2 * kPi / 14 + rng.range(-0.1f, 0.1f);
        neuron(img, rng, 300 + 230 * std::cos(a), 250 + 230 * std::sin(a), 0, 0.9f);
    }
    return img;
}

// ---- the frame and the side panel ----

namespace {

// The panel's own colour at a screen pixel; the health gauge repeats it so
// that the gauge and the empty vessel under it meet without a seam.
Color panelPixel(float x, float y) {
    // A bright seam between field and panel.
    if (x < 603) return x >= 601 && x < 602 ? rgb(240, 220, 255) : rgb(150, 110, 200);
    float n = fbm(x / 40, y / 40, 81, 3);
    Color c = mix(rgb(16, 14, 34), rgb(30, 24, 56), n);
    // Fine diagonal weave.
    float w = 0.5f + 0.5f * std::sin((x + y) * 0.5f);
    return mix(c, rgb(40, 34, 70), w * 0.15f);
}

// The glass vessel of the health gauge, in gauge coordinates (200 x 130).
float vesselSdf(float x, float y) { return sdBox(x, y, 100, 65, 82, 58, 20); }

}  // namespace

Image makeOutline(uint32_t) {
    Image img(800, 600);
    // Side bands over the field's edges: a dark membrane with a lit lip.
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 600; ++x) {
            if (x >= 50 && x < 550) continue;
            float d = x < 50 ? 49.5f - x : x - 549.5f;  // distance from the field
            float n = fbm(x / 18.0f, y / 40.0f, 82, 3);
            Color c = mix(rgb(30, 14, 36), rgb(70, 30, 70), n * 0.7f + 0.2f * std::sin(y / 9.0f));
            c = mix(rgb(200, 140, 220), c, smooth(0, 4, d));
            img.at(x, y) = c;
        }
    for (int y = 0; y < 600; ++y)
        for (int x = 600; x < 800; ++x) img.at(x, y) = panelPixel(x, y);
    // Recessed frames round the text and gauges.
    auto frame = [&](float x0, float y0, float x1, float y1) {
        fill(img, {x0 - 2, y0 - 2, x1 + 2, y1 + 2}, [=](float x, float y) {
            return std::fabs(sdBox(x, y, (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2, 6)) - 1.0f;
        }, rgb(120, 100, 170, 0.8f));
    };
    frame(612, 12, 790, 72);
    frame(612, 160, 790, 240);
    frame(604, 288, 796, 366);
    // The boss gauge's trough.
    fill(img, {604, 327, 800, 363}, [](float x, float y) { return sdBox(x, y, 702, 344.5f, 98, 17.5f); }, rgb(6, 4, 12));
    // The empty vessel of the health gauge: dark glass, same outline.
    fill(img, {600, 395, 800, 525}, [](float x, float y) { return vesselSdf(x - 600, y - 395); }, [](float x, float y, float d) {
        Color c = mix(rgb(10, 6, 18), rgb(34, 20, 46), smooth(0, 120, y - 395));
        c = mix(c, rgb(160, 140, 200), smooth(-3, -0.5f, d));
        return mix(c, rgb(255, 255, 255, 1), (1 - smooth(0, 4, std::fabs(x - 632))) * 0.15f);
    });
    // Caption for the health gauge; the game prints none of its own.
    Mask m(800, 600);
    centredText(m, "LIFE", 34, 700, 572, true);
    paintMask(img, dilate(m, 2), ink());
    paintMask(img, m, [](float, float y, float) { return mix(rgb(255, 190, 210), rgb(230, 60, 110), smooth(545, 572, y)); });
    return img;
}

Image makeHealth(uint32_t) {
    // A full vessel, opaque everywhere: the game draws it twice a frame.
    Image img(200, 130);
    for (int y = 0; y < 130; ++y)
        for (int x = 0; x < 200; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            Color bg = panelPixel(600 + px, 395 + py);
            float d = vesselSdf(px, py);
            float n = fbm(px / 14, py / 14, 91, 3);
            Color liquid = mix(rgb(200, 20, 70), rgb(255, 90, 130), n * 0.6f + 0.2f);
            liquid = mix(liquid, rgb(120, 0, 40), smooth(10, 125, py) * 0.5f);
            liquid = mix(liquid, rgb(255, 235, 240), (1 - smooth(0, 4, std::fabs(px - 32))) * 0.35f);
            // Little rising bubbles.
            Rng r(uint32_t(91 + int(px / 20) * 7 + int(py / 26) * 131));
            float bx = int(px / 20) * 20 + r.range(5, 15), by = int(py / 26) * 26 + r.range(6, 20);
            float b = std::hypot(px - bx, py - by);
            liquid = mix(liquid, rgb(255, 200, 215), (1 - smooth(1.5f, 2.5f, b)) * 0.7f);
            Color rim = rgb(160, 140, 200);
            Color c = mix(liquid, rim, smooth(-3, -0.5f, d));
            c = mix(c, bg, clamp01(0.5f + d));
            c.a = 1;
            img.at(x, y) = c;
        }
    return img;
}

static Image bossBar(Color lo, Color hi, Color accent) {
    Image img(200, 36);
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 200; ++x) {
            float py = y + 0.5f;
            Color c = mix(hi, lo, smooth(6, 30, py));
            c = mix(c, rgb(255, 255, 255), (1 - smooth(0, 4, std::fabs(py - 9))) * 0.45f);
            // Notches every 20 px so the loss reads at a glance.
            if (x % 20 == 19) c = mix(c, accent, 0.6f);
            if (y < 2 || y > 33) c = rgb(10, 6, 16);
            c.a = 1;
            img.at(x, y) = c;
        }
    return img;
}

Image makeHealthBoss(uint32_t) { return bossBar(rgb(150, 30, 20), rgb(255, 170, 60), rgb(90, 10, 10)); }
Image makeHealthBossFinal(uint32_t) { return bossBar(rgb(70, 20, 140), rgb(120, 255, 200), rgb(255, 255, 255)); }

// ---- banners ----

namespace {

// Big lettering centred on cx with a dark rim and a vertical gradient.
void banner(Image& img, const std::string& text, int size, float cx, float baseline, Color top, Color bottom, float rim,
            float glowK = 0) {
    Mask m(img.w(), img.h());
    TextMetrics tm = centredText(m, text, size, cx, baseline, true);
    if (glowK > 0) {
        Mask g = dilate(m, 6);
        boxBlur(g, 4);
        paintMask(img, g, withAlpha(top, 1), glowK);
    }
    paintMask(img, dilate(m, rim), ink());
    float y0 = baseline - tm.ascent * 0.8f;
    paintMask(img, m, [=](float, float y, float) { return mix(top, bottom, smooth(y0, baseline, y)); });
}

}  // namespace

Image makeWarning(uint32_t) {
    return cells(6, 1, 600, 160, [](int k) {
        Image img(600, 160);
        float shift = k * 40 / 6.0f;  // stripes move one period per loop
        // Hazard bands top and bottom, inside the open part of the field.
        for (int y = 0; y < 160; ++y)
            for (int x = 50; x < 550; ++x) {
                bool band = (y >= 18 && y < 34) || (y >= 126 && y < 142);
                if (!band) continue;
                float s = std::fmod(x + y + shift + 400, 40.0f);
                img.at(x, y) = s < 20 ? rgb(255, 200, 30) : rgb(30, 10, 10);
            }
        // A deep red field between them, pulsing.
        float pulse = 0.5f + 0.5f * std::cos(k * 2 * kPi / 6);
        for (int y = 34; y < 126; ++y)
            for (int x = 50; x < 550; ++x) img.at(x, y) = mix(rgb(70, 0, 10), rgb(150, 10, 25), pulse * (1 - std::fabs(y - 80.0f) / 60));
        banner(img, "WARNING", 72, 300, 108, mix(rgb(255, 200, 200), rgb(255, 255, 255), pulse), rgb(255, 60, 60), 3,
               0.3f + 0.4f * pulse);
        return img;
    });
}

Image makeGameOver(uint32_t) {
    return cells(6, 1, 600, 160, [](int k) {
        Image img(600, 160);
        float pulse = 0.5f + 0.5f * std::cos(k * 2 * kPi / 6);
        banner(img, "GAME OVER", 76, 300, 110, rgb(220, 220, 255), mix(rgb(90, 60, 160), rgb(150, 100, 230), pulse), 3,
               0.25f + 0.3f * pulse);
        return img;
    });
}

Image makeClear(uint32_t) {
    return cells(6, 1, 600, 140, [](int k) {
        Image img(600, 140);
        // A ribbon behind the words.
        for (int y = 30; y < 110; ++y)
            for (int x = 50; x < 550; ++x) {
                float edge = std::min(x - 50, 549 - x) / 60.0f;
                img.at(x, y) = rgb(20, 40, 80, 0.55f * clamp01(edge) * (1 - std::fabs(y - 70.0f) / 45));
            }
        banner(img, "STAGE CLEAR", 64, 300, 93, rgb(255, 255, 220), rgb(255, 170, 40), 3, 0.35f);
        // A glint sweeps across the letters once per loop.
        float gx = 80 + k * 90.0f;
        for (int y = 20; y < 120; ++y)
            for (int x = 50; x < 550; ++x) {
                Color& c = img.at(x, y);
                float dd = std::fabs((x - gx) + (y - 70) * 0.4f);
                if (c.a > 0.5f && dd < 14) c = mix(c, rgb(255, 255, 255), (1 - dd / 14) * 0.7f);
            }
        Rng rng(700 + k);
        for (int i = 0; i < 10; ++i) {
            float sx = rng.range(70, 530), sy = rng.range(20, 120), r = rng.range(2, 5);
            line(img, sx - r * 2, sy, sx + r * 2, sy, 1.2f, rgb(255, 250, 200, 0.8f));
            line(img, sx, sy - r * 2, sx, sy + r * 2, 1.2f, rgb(255, 250, 200, 0.8f));
        }
        return img;
    });
}

}  // namespace gen
