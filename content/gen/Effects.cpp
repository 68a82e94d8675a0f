// Explosions, the heroine's hit flash and Lime's spreading shadow.
#include <cmath>

#include "content/gen/Art.h"

namespace gen {

namespace {

struct Palette {
    Color core, mid, edge, smoke;
};

// One frame of an explosion at age t (0 = the blast, 1 = gone) in a square
// cell: a turbulent fireball that swells and cools into smoke, a shock ring
// and flying sparks. The same seed gives the same debris in every frame, so
// the cells read as one event.
void blast(Image& img, float cx, float cy, float maxR, float t, uint32_t seed, const Palette& p, float tall = 1.0f,
           float flash = 0.35f) {
    Rng rng(seed);
    float grow = 1 - (1 - t) * (1 - t);
    float fadeAll = 1 - smooth(0.55f, 1.0f, t);
    // Several lobes make it irregular; "tall" stretches them vertically to
    // hide tall bodies in the first frame.
    int lobes = 6;
    for (int i = 0; i < lobes; ++i) {
        float a = rng.range(0, 2 * kPi), dist = rng.range(0.15f, 0.45f) * maxR;
        float lx = cx + std::cos(a) * dist * (0.3f + grow * 0.7f);
        float ly = cy + std::sin(a) * dist * tall * (0.3f + grow * 0.7f);
        float r = maxR * rng.range(0.28f, 0.42f) * (0.6f + 0.5f * grow);
        int ns = int(rng.next() % 1000);
        fill(img, {lx - r * 1.3f, ly - r * 1.3f, lx + r * 1.3f, ly + r * 1.3f}, [=](float x, float y) {
            float n = fbm(x * 6 / maxR, y * 6 / maxR, ns, 3);
            return std::hypot(x - lx, y - ly) - r * (0.8f + 0.45f * n);
        }, [=](float x, float y, float d) {
            float depth = clamp01(-d / (r * 0.9f));
            float heat = clamp01(depth * (1.3f - 1.2f * t));
            Color c = mix(p.edge, p.mid, smooth(0.1f, 0.5f, heat));
            c = mix(c, p.core, smooth(0.5f, 0.9f, heat));
            c = mix(c, p.smoke, smooth(0.35f, 0.85f, t) * (1 - heat));
            float n = fbm(x * 10 / maxR, y * 10 / maxR, ns + 5, 2);
            c.a = fadeAll * (0.75f + 0.25f * n);
            return c;
        });
    }
    // The shock ring races out and thins.
    if (t < 0.7f) {
        float rr = maxR * (0.3f + 0.7f * std::sqrt(t / 0.7f));
        ring(img, cx, cy, rr, 2 + 6 * (1 - t), withAlpha(p.core, 0.7f * (1 - t / 0.7f)));
    }
    // Sparks.
    for (int i = 0; i < 18; ++i) {
        float a = rng.range(0, 2 * kPi), sp = rng.range(0.5f, 1.0f);
        float d = maxR * (0.2f + 0.8f * grow * sp);
        float sx = cx + std::cos(a) * d, sy = cy + std::sin(a) * d * tall;
        float r = (1.8f + maxR * 0.025f) * (1 - t);
        if (r > 0.3f) disc(img, sx, sy, r, withAlpha(p.core, 0.9f * fadeAll));
    }
    // White flash at the very start, big enough to hide the body that
    // vanishes in the same frame.
    if (t < 0.15f) {
        float k = 1 - t / 0.15f;
        ellipse(img, cx, cy, maxR * flash * 1.12f, maxR * flash * tall * 1.12f, rgb(255, 230, 170, 0.5f * k));
        ellipse(img, cx, cy, maxR * flash, maxR * flash * tall, rgb(255, 255, 240, 0.92f * k));
    }
}

const Palette kFire = {rgb(255, 250, 210), rgb(255, 170, 60), rgb(220, 60, 50), rgb(90, 60, 80)};
const Palette kToxic = {rgb(250, 255, 220), rgb(180, 250, 90), rgb(130, 60, 200), rgb(60, 50, 80)};

}  // namespace

Image makeEffectSmall(uint32_t seed) {
    return cells(7, 1, 100, 100, [seed](int k) {
        Image img(100, 100);
        // Cell 0 is never shown; the blast starts in cell 1 over the body.
        if (k >= 1) blast(img, 50, 50, 44, (k - 1) / 6.0f, seed, kFire, 1.0f, 0.46f);
        return img;
    });
}

Image makeEffectMiddle(uint32_t seed) {
    return cells(8, 1, 300, 300, [seed](int k) {
        Image img(300, 300);
        blast(img, 150, 150, 140, k / 8.0f, seed, kFire, 1.3f, 0.58f);
        // A second, later burst for weight.
        if (k >= 2) blast(img, 150, 140, 90, (k - 2) / 6.0f, seed + 7, kFire);
        return img;
    });
}

Image makeEffectBig(uint32_t seed) {
    return cells(8, 2, 400, 400, [seed](int k) {
        Image img(400, 400);
        blast(img, 200, 200, 190, k / 16.0f, seed, kToxic, 1.0f, 0.82f);
        // Bursts ripple outward over the body as it comes apart.
        for (int j = 0; j < 3; ++j) {
            int start = 2 + j * 3;
            if (k >= start && k < start + 8) {
                float a = j * 2.1f;
                blast(img, 200 + 70 * std::cos(a), 200 + 60 * std::sin(a), 100, (k - start) / 8.0f, seed + 11 * j, kFire);
            }
        }
        return img;
    });
}

Image makePlayerHit(uint32_t seed) {
    return cells(8, 1, 100, 100, [seed](int k) {
        Image img(100, 100);
        const float c = 50;
        if (k < 7) {
            float t = k / 7.0f;
            // A burst of petals and a ring: she is knocked about but glowing.
            ring(img, c, c, 14 + 30 * t, 5 * (1 - t) + 1, rgb(255, 150, 200, 0.9f * (1 - t)));
            Rng rng(seed);
            for (int i = 0; i < 10; ++i) {
                float a = i * 2 * kPi / 10 + rng.range(-0.2f, 0.2f);
                float d = 10 + 36 * t * rng.range(0.7f, 1.0f);
                float px = c + d * std::cos(a), py = c + d * std::sin(a);
                float r = 4.5f * (1 - t * 0.7f);
                Image petal(100, 100);
                ellipse(petal, px, py, r, r * 0.6f, rgb(255, 200, 230));
                outline(petal, rgb(200, 60, 130), 1.0f);
                img.draw(petal, 0, 0, 1 - t * 0.6f);
            }
            if (k < 2) disc(img, c, c, 16 - 6 * k, rgb(255, 255, 255, 0.8f - 0.3f * k));
            return img;
        }
        // Settling: a quiet halo that can stay on screen for as long as needed.
        disc(img, c, c, 22, rgb(255, 180, 220, 0.18f));
        ring(img, c, c, 20, 1.5f, rgb(255, 200, 230, 0.5f));
        return img;
    });
}

Image makeBulletShadow(uint32_t) {
    // Six arms along the paths of the invisible rays, about 50 px wide.
    const float c = 250;
    const float ends[6][2] = {{250, -5}, {250, 505}, {46, 148}, {454, 148}, {46, 352}, {454, 352}};
    return cells(6, 1, 500, 500, [&](int k) {
        Image img(500, 500);
        float reach = k == 0 ? 0.3f : k == 1 ? 0.6f : k == 2 ? 0.9f : 1.0f;
        float alpha = k == 4 ? 0.6f : k == 5 ? 0.3f : 1.0f;
        fill(img, {0, 0, 500, 500}, [&](float x, float y) {
            float d = sdCircle(x, y, c, c, 40 + 10 * reach);
            for (auto& e : ends) {
                float ex = c + (e[0] - c) * reach, ey = c + (e[1] - c) * reach;
                d = sdUnion(d, sdSegment(x, y, c, c, ex, ey, 24), 8);
            }
            return d;
        }, [&](float x, float y, float d) {
            float n = fbm(x * 0.03f, y * 0.03f, 33, 3);
            Color col = mix(rgb(60, 10, 70), rgb(20, 0, 30), n);
            col.a = alpha * (0.45f + 0.25f * smooth(-2, -14, d));
            // A brighter lip marks the edge of the danger.
            col = mix(col, rgb(210, 90, 255, alpha * 0.8f), 1 - smooth(0, 3, -d));
            return col;
        });
        return img;
    });
}

}  // namespace gen
