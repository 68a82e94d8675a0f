// The four bosses and their animation cells.
#include <cmath>

#include "content/gen/Art.h"

namespace gen {

namespace {

using Pts = std::vector<std::pair<float, float>>;


// A membrane wing from a root point, opened by an angle (radians from
// straight out), as a fan of ribs with a translucent skin between them.
void wing(Image& img, float rx, float ry, int side, float open, float len, Color skin, Color rib) {
    Pts poly = {{rx, ry}};
    const int ribs = 4;
    std::vector<std::pair<float, float>> tips;
    for (int i = 0; i <= ribs; ++i) {
        float a = open + (i - ribs / 2.0f) * 0.32f;
        float l = len * (1 - std::fabs(i - ribs / 2.0f) * 0.12f);
        float tx = rx + side * std::cos(a) * l, ty = ry - std::sin(a) * l;
        tips.push_back({tx, ty});
        poly.push_back({tx, ty});
    }
    polygon(img, poly, skin);
    for (auto& t : tips) line(img, rx, ry, t.first, t.second, 1.6f, rib);
}

}  // namespace

// ---- Leraje: a winged archer standing over a wide bow ----

static Image lerajeCell(int k) {
    Image img(96, 192);
    const float cx = 48;
    bool attack = k >= 5;
    int p = attack ? k - 5 : k;
    float flap = std::sin(p * 2 * kPi / 5);
    float bob = attack ? 0 : 2 * std::sin(p * 2 * kPi / 5 + 1);
    // Pull: 0 relaxed, growing over cells 5-8, released at 9.
    float pull = attack ? (p < 4 ? (p + 1) / 4.0f : 0.0f) : 0.0f;
    bool release = attack && p == 4;

    Image back(96, 192);
    for (int s = -1; s <= 1; s += 2)
        wing(back, cx + s * 10, 70 + bob, s, 0.35f + 0.25f * flap, 44, rgb(200, 60, 90, 0.45f), rgb(120, 20, 50));
    img.draw(back, 0, 0);

    Image body(96, 192);
    // Tail and abdomen hang down behind the bow.
    fill(body, {20, 90, 76, 160}, [=](float x, float y) {
        return sdUnion(sdEllipse(x, y, cx, 112 + bob, 14, 22), sdSegment(x, y, cx, 120 + bob, cx, 150, 5), 4);
    }, [=](float x, float y, float) {
        float band = 0.5f + 0.5f * std::sin(y * 0.7f);
        return mix(rgb(120, 20, 40), rgb(190, 50, 70), band * clamp01(1 - std::fabs(x - cx) / 14));
    });
    // Armoured chest.
    fill(body, {20, 50, 76, 110}, [=](float x, float y) { return sdEllipse(x, y, cx, 82 + bob, 17, 25); },
         [=](float x, float y, float) {
             float lit = clamp01(0.7f - (x - cx) * 0.03f - (y - 70) * 0.015f);
             Color c = mix(rgb(90, 10, 30), rgb(220, 70, 80), lit);
             if (std::fabs(x - cx) < 1.2f) c = rgb(60, 5, 20);
             return c;
         });
    // Head with a swept crest.
    polygon(body, {{cx - 14, 42 + bob}, {cx - 20, 8 + bob}, {cx - 4, 30 + bob}, {cx, 4 + bob}, {cx + 4, 30 + bob},
                   {cx + 20, 8 + bob}, {cx + 14, 42 + bob}},
            rgb(110, 15, 40));
    shadedBall(body, cx, 46 + bob, 12, 13, rgb(200, 60, 80));
    for (int s = -1; s <= 1; s += 2) {
        ellipse(body, cx + s * 5, 50 + bob, 3.2f, 2.2f, rgb(255, 240, 120));
        disc(body, cx + s * 5, 50.5f + bob, 1.2f, rgb(40, 0, 10));
    }
    // Arms reach down to the bow; in the draw they pull the string up.
    float handY = 168 - pull * 26;
    for (int s = -1; s <= 1; s += 2) {
        line(body, cx + s * 14, 70 + bob, cx + s * 26, 120, 4, rgb(150, 30, 55));
        line(body, cx + s * 26, 120, cx + s * 30, 164, 3.5f, rgb(150, 30, 55));
    }
    // A third, clawed limb draws the string while it aims.
    if (attack && !release) {
        line(body, cx, 100, cx, handY, 3, rgb(150, 30, 55));
        disc(body, cx, handY, 3.5f, rgb(190, 60, 80));
    }
    drawInked(img, body, 1.5f);

    // The bow: a wide arc bulging toward the target; drawing it pulls the
    // tips up and the string up to the hand.
    Image bow(96, 192);
    float tipY = 166 - pull * 6;
    auto bx = [](float t) { return 3 + t * 90; };
    auto by = [&](float t) { return lerp(tipY, 178.0f, 1 - 4 * (t - 0.5f) * (t - 0.5f)); };
    for (int i = 0; i < 24; ++i) {
        float t0 = i / 24.0f, t1 = (i + 1) / 24.0f;
        line(bow, bx(t0), by(t0), bx(t1), by(t1), 4.5f - 3.0f * std::fabs(t0 - 0.5f), rgb(230, 190, 90));
    }
    float stringY = attack && !release ? handY : tipY;
    line(bow, 4, tipY, cx, stringY, 1.2f, rgb(255, 250, 230));
    line(bow, 92, tipY, cx, stringY, 1.2f, rgb(255, 250, 230));
    // Three nocked arrowheads while drawing.
    if (attack && !release) {
        for (int a = -1; a <= 1; ++a) {
            float ax = cx + a * 40, ay = 176;
            polygon(bow, {{ax, ay + 6}, {ax - 5, ay - 4}, {ax + 5, ay - 4}}, rgb(255, 90, 60, 0.4f + 0.15f * p));
        }
    }
    drawInked(img, bow, 1.3f);
    if (release) {
        for (int a = -1; a <= 1; ++a) {
            disc(img, cx + a * 40, 176, 8, rgb(255, 200, 120, 0.5f));
            disc(img, cx + a * 40, 176, 4, rgb(255, 255, 230, 0.9f));
        }
    }
    return img;
}

Image makeLeraje(uint32_t) { return cells(5, 2, 96, 192, lerajeCell); }

// ---- Buer: a rolling wheel of five legs around an eye ----

static void buerBody(Image& img, float turn, float open, float rage, float spikes) {
    const float c = 75;
    Color shell = mix(rgb(200, 150, 70), rgb(200, 40, 50), rage);
    Color shellHi = mix(rgb(255, 220, 140), rgb(255, 120, 90), rage);
    Image legs(150, 150);
    for (int i = 0; i < 5; ++i) {
        float a = turn + i * 2 * kPi / 5;
        // Legs swing back (toward a star) as the mouth opens.
        float curl = 0.35f * (1 - open);
        float mx = c + 48 * std::cos(a + curl), my = c + 48 * std::sin(a + curl);
        float tx = c + 70 * std::cos(a + curl * 1.8f), ty = c + 70 * std::sin(a + curl * 1.8f);
        line(legs, c + 30 * std::cos(a), c + 30 * std::sin(a), mx, my, 13, shell);
        line(legs, mx, my, tx, ty, 8, shellHi);
        disc(legs, mx, my, 7.5f, scale(shell, 0.8f));
        if (spikes > 0) {
            float sx = tx + 6 * spikes * std::cos(a + 0.5f), sy = ty + 6 * spikes * std::sin(a + 0.5f);
            polygon(legs, {{tx, ty}, {sx, sy}, {(mx + tx) / 2, (my + ty) / 2}}, rgb(255, 230, 200));
        }
    }
    drawInked(img, legs, 1.6f);
    Image core(150, 150);
    shadedBall(core, c, c, 38, 38, shell);
    // Segment seams on the shell.
    for (int i = 0; i < 5; ++i) {
        float a = turn + (i + 0.5f) * 2 * kPi / 5;
        line(core, c + 18 * std::cos(a), c + 18 * std::sin(a), c + 36 * std::cos(a), c + 36 * std::sin(a), 1.4f,
             scale(shell, 0.5f));
    }
    // Cracks glow through as it rages.
    if (rage > 0.05f) {
        Rng r(5);
        for (int i = 0; i < 7; ++i) {
            float a = r.range(0, 2 * kPi), l = r.range(10, 30) * rage;
            line(core, c + 12 * std::cos(a), c + 12 * std::sin(a), c + (12 + l) * std::cos(a + 0.3f),
                 c + (12 + l) * std::sin(a + 0.3f), 1.8f, rgb(255, 220, 90, rage));
        }
    }
    // The centre: an eye, or an opening mouth with the vine's glow.
    if (open > 0.02f) {
        ellipse(core, c, c, 6 + 14 * open, 6 + 14 * open, rgb(30, 5, 10));
        disc(core, c, c, 4 + 8 * open, rgb(120, 255, 110, 0.4f + 0.5f * open));
        disc(core, c, c, 2 + 3 * open, rgb(230, 255, 200));
    } else {
        ellipse(core, c, c, 14, 10, rgb(255, 250, 230));
        disc(core, c, c + 1, 6.5f, mix(rgb(60, 130, 40), rgb(220, 30, 30), rage));
        disc(core, c, c + 1, 3, rgb(10, 5, 5));
        disc(core, c - 3, c - 2, 1.6f, rgb(255, 255, 255));
    }
    drawInked(img, core, 1.6f);
}

Image makeBuer(uint32_t) {
    return cells(8, 3, 150, 150, [](int k) {
        Image img(150, 150);
        if (k == 7) return img;  // never shown
        if (k == 0) buerBody(img, 0, 0, 0, 0);
        else if (k <= 6) buerBody(img, 0, k / 6.0f, 0, 0);  // toward the vine pose
        else if (k <= 19) {
            // The opening run: the mouth shuts again while rage takes over.
            float t = (k - 7) / 12.0f;
            buerBody(img, t * 2 * kPi / 5, 1 - t, t, t);
        } else {
            // Wander loop: a fifth of a turn over four cells is seamless.
            buerBody(img, (k - 20) * (2 * kPi / 5) / 4, 0, 1, 1);
        }
        return img;
    });
}

// ---- Lime: a living drop of green jelly with a citrus heart ----

struct LimePose {
    float sx = 1, sy = 1;  // stretch of the jelly
    float dx = 0, dy = 0;  // where the core leans
    float wob = 0;         // wobble phase
    float dark = 0;        // how much shadow has gathered
    float charge = 0;      // glow at the core
    float arms = 0;        // tendrils spread
    bool mouth = false;
};

static void limeBody(Image& img, float cx, float cy, float rx, float ry, const LimePose& p) {
    Color jelly = mix(rgb(150, 230, 60), rgb(70, 40, 90), p.dark);
    Color jellyHi = mix(rgb(230, 255, 160), rgb(150, 110, 190), p.dark);
    Image body(img.w(), img.h());
    if (p.arms > 0) {
        for (int s = -1; s <= 1; s += 2)
            for (int i = 0; i < 2; ++i) {
                float a = (0.3f + i * 0.5f) * p.arms;
                line(body, cx + s * rx * 0.6f, cy + ry * 0.2f, cx + s * (rx * 0.95f) * std::cos(a),
                     cy + ry * (0.3f + 0.6f * std::sin(a)), 8 - i * 2, jelly);
            }
    }
    fill(body, {cx - rx * 1.2f, cy - ry * 1.2f, cx + rx * 1.2f, cy + ry * 1.2f},
         [=](float x, float y) {
             float a = std::atan2(y - cy, x - cx);
             float w = 1 + 0.04f * std::sin(3 * a + p.wob) + 0.03f * std::sin(5 * a - 2 * p.wob);
             // A drop: flatter below, rounder on top.
             float yy = y > cy ? (y - cy) * 1.15f + cy : y;
             return sdEllipse(x, yy, cx, cy, rx * p.sx * w, ry * p.sy * w);
         },
         [=](float x, float y, float d) {
             float lit = clamp01(0.75f - (x - cx) / (rx * 2.2f) - (y - cy) / (ry * 2.0f));
             Color c = mix(scale(jelly, 0.55f), jelly, smooth(0.1f, 0.5f, lit));
             c = mix(c, jellyHi, smooth(0.75f, 0.95f, lit) * 0.8f);
             c.a = 0.92f;
             return mix(c, scale(jelly, 0.4f), smooth(-4, 0, d) * 0.6f);
         });
    // The citrus heart: a lime slice seen face on.
    float hx = cx + p.dx, hy = cy + p.dy, hr = std::min(rx, ry) * 0.42f;
    disc(body, hx, hy, hr, rgb(240, 250, 200));
    disc(body, hx, hy, hr * 0.86f, mix(rgb(170, 230, 80), rgb(140, 60, 160), p.dark));
    for (int i = 0; i < 8; ++i) {
        float a = i * kPi / 4 + p.wob * 0.05f;
        line(body, hx, hy, hx + hr * 0.86f * std::cos(a), hy + hr * 0.86f * std::sin(a), 1.5f, rgb(240, 250, 200));
    }
    if (p.charge > 0) {
        disc(body, hx, hy, hr * (0.6f + 0.6f * p.charge), rgb(255, 150, 255, 0.5f * p.charge));
        disc(body, hx, hy, hr * 0.4f, rgb(255, 240, 255, p.charge));
    }
    // Eyes above the heart.
    for (int s = -1; s <= 1; s += 2) {
        float ex = cx + s * rx * 0.28f + p.dx * 0.6f, ey = cy - ry * 0.52f + p.dy * 0.5f;
        ellipse(body, ex, ey, 5, 6.5f, p.dark > 0.7f ? rgb(255, 80, 200) : rgb(30, 40, 20));
        disc(body, ex - 1.5f, ey - 2, 1.8f, rgb(255, 255, 255));
    }
    if (p.mouth) ellipse(body, cx + p.dx * 0.6f, cy - ry * 0.25f + p.dy * 0.5f, 6, 4, rgb(60, 10, 40));
    drawInked(img, body, 1.6f);
}

Image makeLime(uint32_t) {
    return cells(8, 5, 150, 120, [](int k) {
        Image img(150, 120);
        int row = k / 8, col = k % 8;
        LimePose p;
        const float cx = 75, cy = 62, rx = 68, ry = 54;
        if (row == 0 && col <= 4) {
            p.wob = col * 2 * kPi / 5;
            p.sy = 1 + 0.03f * std::sin(p.wob);
            p.sx = 1 - 0.02f * std::sin(p.wob);
        } else if (row == 1 && col <= 3) {
            // Squeezes, spreads its tendrils and spits (cell 11).
            p.sy = 1 - 0.06f * col;
            p.sx = 1 + 0.03f * col;
            p.arms = (col + 1) / 4.0f;
            p.mouth = col == 3;
            p.charge = col == 3 ? 0.6f : 0;
        } else if (row == 2 && col <= 3) {
            // Legs of the figure eight: up, down, left, right.
            const float lean[4][2] = {{0, -8}, {0, 8}, {-10, 0}, {10, 0}};
            p.dx = lean[col][0];
            p.dy = lean[col][1];
            p.sy = col < 2 ? 1.04f : 0.97f;
            p.sx = col < 2 ? 0.96f : 1.03f;
            p.dark = 0.35f;
        } else if (row == 3 && col <= 3) {
            // Fires the aimed ball on cell 24 and gathers for the next.
            p.charge = col == 0 ? 1.0f : col / 4.0f;
            p.mouth = col == 0;
            p.wob = col * kPi / 2;
            p.dark = 0.15f;
        } else if (row == 4) {
            // A one-way slide into darkness: the shadow falls on 38 and the
            // rays fire on 39.
            p.dark = 0.3f + col * 0.1f;
            p.wob = col * 0.8f;
            p.sy = 1 - 0.015f * col;
            p.charge = col >= 6 ? 1.0f : 0;
            p.mouth = col == 7;
        } else {
            return img;  // unused cell
        }
        limeBody(img, cx, cy, rx, ry, p);
        if (row == 4 && col >= 6) ring(img, cx, cy, 40 + (col - 6) * 10.0f, 3, rgb(200, 80, 255, 0.6f));
        return img;
    });
}

// ---- Parasite Lime ----

namespace {

// The first form: Lime swollen over a knot of nerve tissue.
void parasiteMass(Image& img, float cx, float cy, float r, float phase, float open, float vine, float crack,
                  uint32_t seed) {
    Image m(img.w(), img.h());
    fill(m, {cx - r - 10, cy - r - 10, cx + r + 10, cy + r + 10},
         [=](float x, float y) {
             float a = std::atan2(y - cy, x - cx);
             float lumps = 0.05f * std::sin(7 * a + phase) + 0.03f * std::sin(11 * a - 2 * phase);
             return std::hypot(x - cx, y - cy) - r * (0.95f + lumps);
         },
         [=](float x, float y, float d) {
             float n = fbm(x / 30, y / 30, int(seed), 4);
             float lit = clamp01(0.75f - (x - cx) / (r * 2.4f) - (y - cy) / (r * 2.4f));
             Color flesh = mix(rgb(70, 30, 80), rgb(150, 80, 150), lit);
             flesh = mix(flesh, rgb(140, 210, 70), smooth(0.55f, 0.7f, n) * 0.6f);
             return mix(flesh, rgb(40, 10, 50), smooth(-8, 0, d) * 0.6f);
         });
    // Veins that throb with the loop.
    Rng rng(seed);
    for (int i = 0; i < 9; ++i) {
        float a = rng.range(0, 2 * kPi);
        float px = cx + r * 0.3f * std::cos(a), py = cy + r * 0.3f * std::sin(a);
        for (int s = 0; s < 5; ++s) {
            float nx = px + std::cos(a) * r * 0.13f, ny = py + std::sin(a) * r * 0.13f;
            line(m, px, py, nx, ny, 3.5f - s * 0.5f + std::sin(phase) * 0.5f, rgb(200, 255, 120, 0.55f));
            a += rng.range(-0.5f, 0.5f);
            px = nx;
            py = ny;
        }
    }
    // Lime's face, sunk into the mass.
    float fr = r * 0.34f;
    shadedBall(m, cx, cy - r * 0.12f, fr, fr * 0.95f, rgb(150, 230, 70));
    for (int s = -1; s <= 1; s += 2) {
        ellipse(m, cx + s * fr * 0.38f, cy - r * 0.2f, fr * 0.13f, fr * 0.17f, rgb(255, 60, 170));
        disc(m, cx + s * fr * 0.38f - 1.5f, cy - r * 0.22f, fr * 0.05f, rgb(255, 255, 255));
    }
    // A maw below the face; wide open on the firing cell.
    float mw = r * (0.22f + 0.25f * open), mh = r * (0.05f + 0.18f * open);
    ellipse(m, cx, cy + r * 0.5f, mw, mh, rgb(40, 5, 30));
    if (open > 0.5f) disc(m, cx, cy + r * 0.5f, mh * 0.7f, rgb(255, 120, 200, 0.8f));
    // Extra eyes across the mass.
    Rng eyes(seed + 3);
    for (int i = 0; i < 6; ++i) {
        float a = eyes.range(0, 2 * kPi), d = eyes.range(0.55f, 0.78f) * r;
        float ex = cx + d * std::cos(a), ey = cy + d * std::sin(a);
        float blink = 0.5f + 0.5f * std::cos(phase + i);
        ellipse(m, ex, ey, 7, 1 + 5 * blink, rgb(255, 240, 120));
        disc(m, ex, ey, std::min(3.0f, 1 + 5 * blink), rgb(30, 0, 20));
    }
    // Vines sprout from the centre in the vine pose.
    if (vine > 0) {
        for (int i = 0; i < 5; ++i) {
            float a = kPi / 2 + (i - 2) * 0.5f;
            line(m, cx, cy, cx + std::cos(a) * r * vine, cy + std::sin(a) * r * vine, 9, rgb(160, 210, 90));
        }
        disc(m, cx, cy, 16 * vine, rgb(230, 255, 180, 0.9f));
    }
    // Cracks, glowing from inside, as it breaks.
    if (crack > 0) {
        Rng cr(seed + 9);
        for (int i = 0; i < 12; ++i) {
            float a = cr.range(0, 2 * kPi);
            float px = cx + r * 0.15f * std::cos(a), py = cy + r * 0.15f * std::sin(a);
            int steps = 1 + int(crack * 6);
            for (int s = 0; s < steps; ++s) {
                float nx = px + std::cos(a) * r * 0.14f, ny = py + std::sin(a) * r * 0.14f;
                line(m, px, py, nx, ny, 4 * crack + 1, rgb(255, 240, 160));
                a += cr.range(-0.6f, 0.6f);
                px = nx;
                py = ny;
            }
        }
    }
    drawInked(img, m, 2.0f);
}

// The last form: a small, sharp figure with a bright core at (57, 60).
void smallForm(Image& img, float ox, float oy, int k, float alpha) {
    Image s(img.w(), img.h());
    float ph = k * 2 * kPi / 5;
    float cx = ox + 42, cy = oy + 62;
    // Trailing wings of torn membrane.
    for (int side = -1; side <= 1; side += 2)
        wing(s, cx + side * 8, cy - 10, side, 0.5f + 0.2f * std::sin(ph), 34, rgb(160, 80, 220, 0.5f), rgb(90, 30, 130));
    fill(s, {ox, oy, ox + 80, oy + 120}, [=](float x, float y) {
        float body = sdEllipse(x, y, cx, cy + 4, 22, 40);
        float head = sdCircle(x, y, cx + 2, oy + 22, 14);
        return sdUnion(body, head, 6);
    }, [=](float x, float y, float d) {
        float lit = clamp01(0.7f - (x - cx) / 50 - (y - cy) / 90);
        Color c = mix(rgb(60, 20, 90), rgb(150, 220, 80), lit);
        return mix(c, rgb(30, 5, 40), smooth(-4, 0, d) * 0.5f);
    });
    for (int side = -1; side <= 1; side += 2) {
        ellipse(s, cx + 2 + side * 5, oy + 22, 2.5f, 3.5f, rgb(255, 60, 170));
    }
    float pulse = k == 0 ? 1.0f : 0.4f + 0.2f * std::cos(ph);
    disc(s, ox + 57, oy + 60, 9, rgb(80, 0, 60));
    disc(s, ox + 57, oy + 60, 7, rgb(255, 90, 200));
    disc(s, ox + 57, oy + 60, 4 + 3 * pulse, rgb(255, 230, 255, 0.4f + 0.6f * pulse));
    outline(s, ink(), 1.5f);
    img.draw(s, 0, 0, alpha);
}

}  // namespace

Image makeParasiteStay(uint32_t seed) {
    return cells(6, 1, 300, 300, [seed](int k) {
        Image img(300, 300);
        parasiteMass(img, 150, 150, 138, k * 2 * kPi / 6, k == 5 ? 1.0f : k == 4 ? 0.4f : 0.0f, 0, 0, seed);
        if (k == 5)
            for (int i = 0; i < 5; ++i) disc(img, 70 + i * 40.0f, 230, 7, rgb(230, 150, 255, 0.8f));
        return img;
    });
}

Image makeParasiteIvy(uint32_t seed) {
    return cells(6, 1, 300, 300, [seed](int k) {
        Image img(300, 300);
        parasiteMass(img, 150, 150, 138, 0, 0, k / 5.0f * 0.9f, 0, seed);
        return img;
    });
}

Image makeParasiteChange(uint32_t seed) {
    return cells(8, 3, 300, 300, [seed](int k) {
        Image img(300, 300);
        if (k == 23) {
            // The small form where the next frames will put it.
            smallForm(img, 0, 0, 0, 1);
            return img;
        }
        // The mass cracks (a burst at 1 and at 13), shrinks and fades, and
        // the small form shows through into its final place.
        float t = k / 22.0f;
        float r = 138 * (1 - 0.55f * smooth(0.4f, 1.0f, t));
        float crack = k == 0 ? 0 : std::min(1.0f, 0.25f + t * 1.2f);
        Image mass(300, 300);
        parasiteMass(mass, 150, 150, r, k * 0.7f, 0.3f, 0, crack, seed);
        float massAlpha = 1 - smooth(0.72f, 1.0f, t);
        img.draw(mass, 0, 0, massAlpha);
        if (k >= 16) smallForm(img, 90, 90, k % 5, smooth(15, 20, float(k)));
        if (k == 1 || k == 13) {
            disc(img, 150, 150, k == 1 ? 90 : 120, rgb(255, 250, 220, 0.45f));
            for (int i = 0; i < 12; ++i) {
                float a = i * kPi / 6;
                line(img, 150, 150, 150 + 145 * std::cos(a), 150 + 145 * std::sin(a), 4, rgb(255, 255, 230, 0.7f));
            }
        }
        return img;
    });
}

Image makeParasiteEx2(uint32_t) {
    return cells(5, 1, 80, 120, [](int k) {
        Image img(80, 120);
        smallForm(img, 0, 0, k, 1);
        return img;
    });
}

}  // namespace gen
