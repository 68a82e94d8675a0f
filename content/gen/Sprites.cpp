// The heroine, the six small enemies, their bullets and the health item.
// Every body sits on the point the game treats as its centre, so shots,
// explosions and items line up with what the player sees.
#include <cmath>

#include "content/gen/Art.h"

namespace gen {

namespace {

using Pts = std::vector<std::pair<float, float>>;

// Rotates points about a centre: used to lean whole figures.
struct Turn {
    float cx, cy, c, s;
    Turn(float cx_, float cy_, float a) : cx(cx_), cy(cy_), c(std::cos(a)), s(std::sin(a)) {}
    // Figure space from picture space.
    void back(float x, float y, float& u, float& v) const {
        float dx = x - cx, dy = y - cy;
        u = cx + dx * c + dy * s;
        v = cy - dx * s + dy * c;
    }
    void fwd(float u, float v, float& x, float& y) const {
        float dx = u - cx, dy = v - cy;
        x = cx + dx * c - dy * s;
        y = cy + dx * s + dy * c;
    }
};

// A round, direction-neutral enemy shot: bright core, coloured body, dark
// rim, filling its whole picture so the hit circle is what you see.
Image orb(int size, Color body, Color core) {
    Image img(size, size);
    float c = size / 2.0f, r = c - 0.5f;
    fill(img, {0, 0, float(size), float(size)}, [=](float x, float y) { return sdCircle(x, y, c, c, r); },
         [=](float x, float y, float) {
             float t = std::hypot(x - c, y - c) / r;
             Color col = mix(core, body, smooth(0.15f, 0.6f, t));
             col = mix(col, ink(), smooth(0.72f, 0.92f, t));
             return col;
         });
    return img;
}

float wobble(float a, float phase, float k1, float k2) {
    return k1 * std::sin(3 * a + phase) + k2 * std::sin(5 * a - 2 * phase);
}

}  // namespace

// ---- the heroine ----

static void drawFairy(Image& img, float lean) {
    const float cx = 37.5f, cy = 37.5f;
    Turn T(cx, cy, lean * 0.22f);
    auto at = [&](float x, float y, const std::function<float(float, float)>& sd) {
        float u, v;
        T.back(x, y, u, v);
        return sd(u, v);
    };
    Box all{0, 0, 75, 75};
    // Wings: two pairs of petals, the pair on the leaning side folded a little.
    Image wings(75, 75);
    for (int side = -1; side <= 1; side += 2) {
        float fold = 1.0f - 0.3f * std::max(0.0f, side * lean);
        for (int pair = 0; pair < 2; ++pair) {
            float wx = cx + side * (pair ? 13.0f : 17.0f) * fold, wy = pair ? 47.0f : 29.0f;
            float rx = (pair ? 9.0f : 15.0f) * fold, ry = pair ? 7.0f : 9.5f;
            float ang = side * (pair ? 0.5f : -0.45f);
            Turn W(wx, wy, ang);
            fill(wings, all,
                 [&](float x, float y) {
                     return at(x, y, [&](float u, float v) {
                         float a, b;
                         W.back(u, v, a, b);
                         return sdEllipse(a, b, wx, wy, rx, ry);
                     });
                 },
                 [&](float, float, float d) {
                     return mix(rgb(230, 255, 255, 0.85f), rgb(120, 210, 255, 0.5f), smooth(-1.0f, -5.0f, d));
                 });
        }
    }
    img.draw(wings, 0, 0);

    Image body(75, 75);
    // Hair trailing down behind her as she flies up.
    fill(body, all, [&](float x, float y) {
        return at(x, y, [&](float u, float v) {
            float tail = sdSegment(u, v, cx, 24, cx + 3 * lean, 50, 4.5f);
            return sdUnion(sdCircle(u, v, cx, 24, 9.5f), tail, 3);
        });
    }, [&](float x, float y, float) {
        float u, v;
        T.back(x, y, u, v);
        float shine = 1 - smooth(0, 6, std::hypot(u - cx + 3, v - 20));
        return mix(rgb(236, 120, 150), rgb(255, 210, 225), shine * 0.8f);
    });
    // Dress: a bell from the shoulders, cut in two hems.
    fill(body, all, [&](float x, float y) {
        return at(x, y, [&](float u, float v) {
            Pts bell = {{cx - 5, 31}, {cx + 5, 31}, {cx + 11, 55}, {cx + 4, 52}, {cx, 57}, {cx - 4, 52}, {cx - 11, 55}};
            return sdPolygon(u, v, bell) - 1.0f;
        });
    }, [&](float x, float y, float) {
        float u, v;
        T.back(x, y, u, v);
        return mix(rgb(250, 250, 255), rgb(170, 190, 235), smooth(cx - 2, cx + 10, u));
    });
    // Arms: the right one raised with the wand toward the shot's mouth.
    fill(body, all, [&](float x, float y) {
        return at(x, y, [&](float u, float v) {
            return std::min(sdSegment(u, v, cx - 5, 32, cx - 9, 17, 2.0f), sdSegment(u, v, cx + 5, 32, cx + 9, 41, 2.0f));
        });
    }, rgb(255, 224, 205));
    float wx, wy;
    T.fwd(27.5f, 12.5f, wx, wy);
    line(body, wx, wy, wx + (cx - 9 - 27.5f) * 0.7f, wy + 5, 1.6f, rgb(190, 140, 70));
    // Head seen from behind: hair over a round crown, a small ribbon.
    fill(body, all, [&](float x, float y) {
        return at(x, y, [&](float u, float v) { return sdCircle(u, v, cx, 22, 7.5f); });
    }, [&](float x, float y, float) {
        float u, v;
        T.back(x, y, u, v);
        return mix(rgb(255, 200, 215), rgb(210, 90, 130), smooth(-6, 6, (u - cx) + (v - 22)));
    });
    fill(body, all, [&](float x, float y) {
        return at(x, y, [&](float u, float v) {
            return std::min(sdCircle(u, v, cx - 4, 17, 2.8f), sdCircle(u, v, cx + 4, 17, 2.8f));
        });
    }, rgb(110, 220, 255));
    drawInked(img, body, 1.4f);
    // The core on her back marks the point that can be hit.
    float kx, ky;
    T.fwd(cx, cy, kx, ky);
    disc(img, kx, ky, 3.6f, rgb(40, 20, 60));
    disc(img, kx, ky, 2.6f, rgb(255, 90, 150));
    disc(img, kx - 0.8f, ky - 0.8f, 1.0f, rgb(255, 230, 240));
    // Wand star.
    for (int i = 0; i < 4; ++i) {
        float a = i * kPi / 2;
        line(img, wx, wy, wx + 4.5f * std::sin(a), wy + 4.5f * std::cos(a), 1.3f, rgb(255, 250, 180));
    }
    disc(img, wx, wy, 2.0f, rgb(255, 255, 220));
}

Image makePlayer(uint32_t) {
    return cells(7, 1, 75, 75, [](int k) {
        Image img(75, 75);
        if (k < 3) {
            drawFairy(img, float(k - 1));
            return img;
        }
        // Overlay: a soft ring the size of the hitbox and four motes circling
        // it, pulsing over the four cells.
        const float cx = 38.5f, cy = 38.5f;
        int p = k - 3;
        float pulse = 0.5f + 0.5f * std::cos(p * kPi / 2);
        ring(img, cx, cy, 17, 1.2f + pulse, rgb(150, 235, 255, 0.35f + 0.3f * pulse));
        for (int i = 0; i < 4; ++i) {
            float a = i * kPi / 2 + p * kPi / 8;
            float mx = cx + 23 * std::cos(a), my = cy + 23 * std::sin(a);
            disc(img, mx, my, 2.6f, rgb(170, 240, 255, 0.35f));
            disc(img, mx, my, 1.2f, rgb(255, 255, 255, 0.9f));
        }
        return img;
    });
}

// ---- the six small enemies ----

Image makeAmeba(uint32_t) {
    return cells(5, 1, 60, 60, [](int k) {
        Image img(60, 60);
        float ph = k * 2 * kPi / 5;
        const float cx = 20, cy = 20;
        // A trailing wisp to the lower right, too faint to look solid.
        for (int i = 1; i <= 4; ++i) {
            float t = i / 4.0f;
            disc(img, cx + 9 + 20 * t + 2 * std::sin(ph + i), cy + 9 + 20 * t, 5 - t * 3, rgb(120, 230, 200, 0.22f));
        }
        Image body(60, 60);
        fill(body, {0, 0, 60, 60},
             [=](float x, float y) {
                 float a = std::atan2(y - cy, x - cx);
                 return std::hypot(x - cx, y - cy) - (17.5f + wobble(a, ph, 2.2f, 1.2f));
             },
             [=](float x, float y, float d) {
                 Color c = mix(rgb(60, 200, 170), rgb(150, 250, 215), smooth(-2, -12, d));
                 float glint = std::hypot(x - cx + 6, y - cy + 7);
                 return mix(c, rgb(235, 255, 250), (1 - smooth(1, 5, glint)) * 0.9f);
             });
        // Nucleus and a few granules that drift with the cycle.
        shadedBall(body, cx + 2 * std::cos(ph), cy + 2 + 2 * std::sin(ph), 6, 5, rgb(40, 120, 140));
        for (int i = 0; i < 5; ++i) {
            float a = i * 1.3f + ph;
            disc(body, cx + 10 * std::cos(a), cy + 9 * std::sin(a * 1.0f), 1.4f, rgb(210, 255, 240));
        }
        drawInked(img, body, 1.5f);
        return img;
    });
}

Image makeCholesterol(uint32_t) {
    return cells(8, 1, 70, 70, [](int k) {
        Image img(70, 70);
        const float cx = 20, cy = 20;
        float spin = k * (2 * kPi / 3) / 8;
        Image body(70, 70);
        // Three small beads roll round a big fatty bead; a third of a turn
        // per loop brings the picture back to where it started.
        struct B { float x, y, r; };
        std::vector<B> beads = {{cx, cy, 14.0f}};
        for (int i = 0; i < 3; ++i) {
            float a = spin + i * 2 * kPi / 3;
            beads.push_back({cx + 11 * std::cos(a), cy + 11 * std::sin(a), 8.0f});
        }
        // The beads behind the big one first, then it, then those in front.
        for (size_t i = 1; i < beads.size(); ++i)
            if (beads[i].y <= cy) shadedBall(body, beads[i].x, beads[i].y, beads[i].r, beads[i].r, rgb(250, 225, 120));
        shadedBall(body, cx, cy, 14, 13.3f, rgb(240, 196, 60));
        for (size_t i = 1; i < beads.size(); ++i)
            if (beads[i].y > cy) shadedBall(body, beads[i].x, beads[i].y, beads[i].r, beads[i].r, rgb(250, 225, 120));
        // Marbling of the fat.
        fill(body, {0, 0, 40, 40}, [=](float x, float y) {
            return std::fabs(sdCircle(x, y, cx + 3, cy + 3, 7)) - 0.7f + (y < cy ? 2.0f : 0.0f);
        }, rgb(200, 140, 30, 0.7f));
        drawInked(img, body, 1.5f);
        // A thin greasy drip trailing to the lower right.
        for (int i = 1; i <= 3; ++i) disc(img, cx + 12 + i * 7.0f, cy + 14 + i * 8.0f, 3.0f - i * 0.6f, rgb(255, 220, 120, 0.3f));
        return img;
    });
}

Image makePoisonous(uint32_t) {
    return cells(4, 1, 45, 80, [](int k) {
        Image img(45, 80);
        const float cx = 20, cy = 70;
        // Vapour puffs rising from the mouth of the sac, a quarter step per cell.
        for (int i = 0; i < 3; ++i) {
            float t = std::fmod(k / 4.0f + i / 3.0f, 1.0f);
            float py = 44 - t * 40, r = 4 + t * 5;
            disc(img, cx + 4 * std::sin(t * 6 + i), py, r, rgb(150, 255, 120, 0.55f * (1 - t)));
        }
        Image body(45, 80);
        // The sac at the bottom (where its hit centre is), a neck and a
        // flared mouth above it.
        fill(body, {0, 30, 45, 80}, [=](float x, float y) {
            float sac = sdEllipse(x, y, cx, cy - 2, 17, 15);
            float neck = sdSegment(x, y, cx, cy - 10, cx, 46, 5);
            float lip = sdEllipse(x, y, cx, 46, 9, 3.5f);
            return sdUnion(sdUnion(sac, neck, 4), lip, 2);
        }, [=](float x, float y, float) {
            float lit = clamp01(0.7f - 0.04f * (x - cx + 6) - 0.03f * (y - cy + 10));
            Color c = mix(rgb(90, 30, 120), rgb(190, 90, 230), lit);
            // Spots.
            float s = std::min(std::hypot(x - cx + 7, y - cy + 1), std::min(std::hypot(x - cx - 6, y - cy - 5), std::hypot(x - cx - 3, y - cy + 9)));
            return mix(c, rgb(150, 255, 110), 1 - smooth(2.0f, 3.5f, s));
        });
        disc(body, cx - 5, cy - 8, 2.5f, rgb(255, 230, 255, 0.8f));
        ellipse(body, cx, 46, 6, 2, rgb(40, 10, 50));
        drawInked(img, body, 1.5f);
        return img;
    });
}

Image makeSugikahun(uint32_t) {
    return cells(4, 1, 50, 50, [](int k) {
        Image img(50, 50);
        const float cx = 20, cy = 20;
        float turn = k * (2 * kPi / 10) / 4;
        Image body(50, 50);
        fill(body, {0, 0, 45, 45}, [=](float x, float y) {
            float a = std::atan2(y - cy, x - cx) - turn;
            float bump = 2.4f * std::pow(std::fabs(std::cos(5 * a)), 3.0f);
            return std::hypot(x - cx, y - cy) - (15.5f + bump);
        }, [=](float x, float y, float d) {
            Color c = mix(rgb(225, 150, 40), rgb(255, 225, 110), smooth(-1, -10, d));
            float glint = std::hypot(x - cx + 6, y - cy + 7);
            return mix(c, rgb(255, 250, 210), (1 - smooth(1, 5, glint)) * 0.8f);
        });
        // A sleepy, harmless face: it never shoots.
        for (int s = -1; s <= 1; s += 2) {
            line(body, cx + s * 5 - 2.2f, cy - 1, cx + s * 5 + 2.2f, cy - 1, 1.6f, rgb(80, 40, 20));
            disc(body, cx + s * 8.5f, cy + 4, 2.4f, rgb(255, 150, 120, 0.7f));
        }
        fill(body, {cx - 4, cy + 2, cx + 4, cy + 8}, [=](float x, float y) {
            return std::fabs(sdCircle(x, y, cx, cy + 2, 3.5f)) - 0.7f + (y < cy + 3.5f ? 3.0f : 0.0f);
        }, rgb(80, 40, 20));
        drawInked(img, body, 1.4f);
        // Loose pollen dust.
        for (int i = 0; i < 4; ++i) {
            float a = i * 1.7f + k * kPi / 2;
            disc(img, cx + 14 + 8 * std::cos(a) + i * 3, cy + 14 + 8 * std::sin(a) + i * 2, 1.4f, rgb(255, 230, 120, 0.45f));
        }
        return img;
    });
}

Image makeVirus(uint32_t) {
    return cells(4, 1, 90, 90, [](int k) {
        Image img(90, 90);
        const float cx = 20, cy = 20;
        float turn = k * (2 * kPi / 8) / 4;
        Image body(90, 90);
        for (int i = 0; i < 8; ++i) {
            float a = turn + i * 2 * kPi / 8;
            float ex = cx + 19 * std::cos(a), ey = cy + 19 * std::sin(a);
            line(body, cx + 12 * std::cos(a), cy + 12 * std::sin(a), ex, ey, 2.4f, rgb(200, 60, 110));
            shadedBall(body, ex, ey, 3.3f, 3.3f, rgb(255, 110, 150));
        }
        shadedBall(body, cx, cy, 14, 14, rgb(210, 40, 90));
        // Capsid facets.
        for (int i = 0; i < 6; ++i) {
            float a = -turn + i * kPi / 3;
            disc(body, cx + 7 * std::cos(a), cy + 7 * std::sin(a), 2.2f, rgb(255, 140, 170, 0.6f));
        }
        drawInked(img, body, 1.5f);
        return img;
    });
}

Image makeWorm(uint32_t) {
    return cells(6, 1, 65, 100, [](int k) {
        Image img(65, 100);
        const float hx = 20, hy = 66;
        float ph = k * 2 * kPi / 6;
        Image body(65, 100);
        // Segments trail up from the head; a travelling wave makes it wriggle.
        for (int s = 7; s >= 1; --s) {
            float sx = hx + 5.0f * std::sin(ph - s * 0.9f) * (s / 7.0f);
            float sy = hy - s * 9.0f;
            float r = 15 - s * 1.3f;
            shadedBall(body, sx, sy, r, r * 0.8f, s % 2 ? rgb(200, 110, 120) : rgb(225, 140, 140));
        }
        shadedBall(body, hx, hy, 16.5f, 15.5f, rgb(215, 120, 125));
        // The head looks down the screen: mouth at the bottom, two eyes.
        ellipse(body, hx, hy + 8, 6, 3.5f, rgb(70, 10, 30));
        for (int s = -1; s <= 1; s += 2) {
            disc(body, hx + s * 6, hy + 1, 3.0f, rgb(255, 245, 200));
            disc(body, hx + s * 6, hy + 2, 1.6f, rgb(20, 10, 20));
        }
        drawInked(img, body, 1.5f);
        return img;
    });
}

// ---- bullets ----

Image makeBulletAmeba(uint32_t) { return orb(26, rgb(60, 230, 190), rgb(240, 255, 250)); }
Image makeBulletCholesterol(uint32_t) { return orb(26, rgb(255, 190, 40), rgb(255, 255, 220)); }
Image makeBulletVirus(uint32_t) { return orb(20, rgb(255, 60, 120), rgb(255, 235, 240)); }

Image makeBulletWorm(uint32_t) {
    Image img = orb(46, rgb(255, 110, 60), rgb(255, 250, 210));
    ring(img, 23, 23, 15, 2.0f, rgb(255, 255, 255, 0.6f));
    return img;
}

Image makeBulletPlayer(uint32_t) {
    Image img(10, 30);
    fill(img, {0, 0, 10, 30}, [](float x, float y) { return sdEllipse(x, y, 5, 15, 4.6f, 14.6f); },
         [](float x, float y, float) {
             float t = std::hypot((x - 5) / 4.6f, (y - 15) / 14.6f);
             Color c = mix(rgb(255, 255, 255), rgb(110, 220, 255, 0.85f), smooth(0.2f, 0.8f, t));
             return mix(c, rgb(255, 120, 200, 0.6f), smooth(0.85f, 1.0f, t) * 0.6f);
         });
    return img;
}

Image makeBulletPoisonous(uint32_t) {
    return cells(4, 1, 35, 35, [](int k) {
        Image img(35, 35);
        const float cx = 16, cy = 16;
        float turn = k * (2 * kPi / 5) / 4;
        Image cloud(35, 35);
        fill(cloud, {0, 0, 35, 35}, [=](float x, float y) {
            float d = sdCircle(x, y, cx, cy, 9);
            for (int i = 0; i < 5; ++i) {
                float a = turn + i * 2 * kPi / 5;
                d = sdUnion(d, sdCircle(x, y, cx + 8 * std::cos(a), cy + 8 * std::sin(a), 6.5f), 3);
            }
            return d;
        }, [=](float x, float y, float d) {
            Color c = mix(rgb(170, 60, 220), rgb(230, 160, 255), smooth(-1, -8, d));
            return mix(c, rgb(200, 255, 150), 1 - smooth(1, 4, std::hypot(x - cx, y - cy)));
        });
        drawInked(img, cloud, 1.5f);
        return img;
    });
}

// An arrow pointing straight down, its head over the hit circle centred
// at (w / 2, hy); the game turns it about that point.
static Image arrow(int w, int h, float hy, float headR, Color shaft, Color head, Color glowC) {
    Image img(w, h);
    float cx = w / 2.0f;
    Image a(w, h);
    // Fletching.
    polygon(a, {{cx, 14}, {cx - w * 0.4f, 2}, {cx - w * 0.35f, 22}, {cx, 30}}, mix(shaft, rgb(255, 255, 255), 0.3f));
    polygon(a, {{cx, 14}, {cx + w * 0.4f, 2}, {cx + w * 0.35f, 22}, {cx, 30}}, mix(shaft, rgb(255, 255, 255), 0.15f));
    line(a, cx, 2, cx, hy - headR * 0.5f, std::max(2.5f, w * 0.13f), shaft);
    // The head points down over the hit circle.
    polygon(a, {{cx, hy + headR - 1}, {cx - headR * 0.75f, hy - headR}, {cx, hy - headR * 0.55f}, {cx + headR * 0.75f, hy - headR}},
            head);
    polygon(a, {{cx, hy + headR - 4}, {cx - headR * 0.3f, hy - headR * 0.4f}, {cx, hy - headR * 0.3f}}, rgb(255, 245, 220));
    outline(a, ink(), 1.4f);
    glow(a, glowC, 6, 1.2f);
    img.draw(a, 0, 0);
    return img;
}

Image makeBulletArrow(uint32_t) {
    return arrow(24, 120, 108, 12, rgb(150, 90, 60), rgb(255, 80, 60), rgb(255, 120, 80, 0.6f));
}

Image makeBulletArrowEx(uint32_t) {
    return arrow(50, 150, 125, 25, rgb(120, 170, 70), rgb(200, 90, 255), rgb(190, 120, 255, 0.6f));
}

// A vine growing straight down: base at the top, tip at the bottom.
static void vineStem(Image& img, float top, float bottom, float cx, float w0, float w1, Color dark, Color light,
                     float tipAt) {
    fill(img, {0, top, float(img.w()), bottom}, [=](float x, float y) {
        float t = clamp01((y - top) / (bottom - top));
        float w = lerp(w0, w1, t);
        if (tipAt > 0 && y > tipAt) w *= clamp01((bottom - y) / (bottom - tipAt));
        if (y < top || y > bottom) return 10.0f;
        return std::fabs(x - cx) - w / 2;
    }, [=](float x, float, float) {
        return mix(light, dark, smooth(-2, 3, x - cx));
    });
}

Image makeBulletIvy(uint32_t) {
    // Painted as one vine and cut into tiles that abut 30 px apart.
    Image img(30, 480);
    Image v(30, 480);
    vineStem(v, 0, 478, 15, 9, 5, rgb(30, 110, 40), rgb(120, 220, 90), 452);
    for (int i = 0; i < 16; ++i) {
        float y = i * 30 + 15;
        int side = (i % 2) ? 1 : -1;
        if (i < 15) {
            // A leaf and a thorn per tile.
            float lx = 15 + side * 8, ly = y + 4;
            fill(v, {lx - 9, ly - 9, lx + 9, ly + 9}, [=](float x, float yy) {
                Turn T(lx, ly, side * 0.7f);
                float u, w;
                T.back(x, yy, u, w);
                return sdEllipse(u, w, lx, ly, 3.5f, 7);
            }, rgb(90, 200, 70));
            polygon(v, {{15.0f - side * 3, y - 8}, {15.0f - side * 11, y - 4}, {15.0f - side * 3, y - 3}}, rgb(220, 255, 180));
        }
    }
    drawInked(img, v, 1.3f);
    return img;
}

Image makeBulletIvyEx(uint32_t) {
    // Tiles overlap by about 10 px in flight, so each carries a full-height
    // stem that blends with its neighbours.
    return cells(1, 12, 40, 40, [](int k) {
        Image img(40, 40);
        bool tip = k == 11;
        float w = 13 - k * 0.5f;
        vineStem(img, 0, tip ? 39 : 40, 20, w, w - 1, rgb(70, 30, 90), rgb(160, 210, 90), tip ? 22 : -1);
        int side = (k % 2) ? 1 : -1;
        if (!tip) {
            polygon(img, {{20.0f + side * 5, 10}, {20.0f + side * 17, 4}, {20.0f + side * 6, 18}}, rgb(230, 120, 255));
            polygon(img, {{20.0f - side * 5, 26}, {20.0f - side * 14, 32}, {20.0f - side * 5, 32}}, rgb(200, 255, 160));
        }
        disc(img, 20, 20, 2.5f, rgb(255, 200, 255, 0.8f));
        outline(img, ink(), 1.3f);
        return img;
    });
}

Image makeBulletMagic(uint32_t) {
    Image img(50, 50);
    Image b(50, 50);
    fill(b, {0, 0, 50, 50}, [](float x, float y) { return sdCircle(x, y, 25, 25, 23.5f); }, [](float x, float y, float) {
        float t = std::hypot(x - 25, y - 25) / 23.5f;
        Color c = mix(rgb(255, 240, 255), rgb(200, 80, 255), smooth(0.1f, 0.55f, t));
        return mix(c, rgb(80, 20, 130), smooth(0.75f, 0.98f, t));
    });
    // A five-point star glyph inside.
    Pts star;
    for (int i = 0; i < 10; ++i) {
        float a = i * kPi / 5 - kPi / 2, r = (i % 2) ? 6.0f : 14.0f;
        star.push_back({25 + r * std::cos(a), 25 + r * std::sin(a)});
    }
    polygon(b, star, rgb(255, 255, 255, 0.75f));
    ring(b, 25, 25, 18, 1.3f, rgb(255, 220, 255, 0.6f));
    drawInked(img, b, 1.2f);
    return img;
}

Image makeBulletMeat(uint32_t) {
    return cells(3, 1, 100, 100, [](int k) {
        Image img(100, 100);
        float ph = k * 2 * kPi / 3;
        Image b(100, 100);
        fill(b, {0, 0, 100, 100}, [=](float x, float y) {
            float a = std::atan2(y - 50, x - 50);
            return std::hypot(x - 50, y - 50) - (44 + wobble(a, ph, 2.0f, 1.5f));
        }, [=](float x, float y, float d) {
            float lit = clamp01(0.75f - 0.012f * (x - 35) - 0.012f * (y - 35));
            Color c = mix(rgb(110, 20, 40), rgb(230, 90, 100), lit);
            float n = fbm(x * 0.08f, y * 0.08f, 7 + k, 3);
            c = mix(c, rgb(255, 170, 160), smooth(0.55f, 0.75f, n) * 0.5f);
            return mix(c, rgb(70, 10, 25), smooth(-6, 0, d) * 0.5f);
        });
        // Veins.
        for (int i = 0; i < 5; ++i) {
            float a = ph * 0.2f + i * 1.25f;
            line(b, 50 + 10 * std::cos(a), 50 + 10 * std::sin(a), 50 + 36 * std::cos(a + 0.3f), 50 + 36 * std::sin(a + 0.3f),
                 2.0f, rgb(90, 10, 60, 0.6f));
        }
        disc(b, 36, 34, 6, rgb(255, 220, 220, 0.6f));
        drawInked(img, b, 2.0f);
        return img;
    });
}

// ---- the health item ----

Image makeItem(uint32_t) {
    return cells(4, 1, 45, 45, [](int k) {
        Image img(45, 45);
        const float cx = 10, cy = 10;
        float pulse = 0.5f + 0.5f * std::cos(k * kPi / 2);
        // A soft halo, brighter on the beat.
        disc(img, cx, cy, 10.5f + 1.5f * pulse, rgb(255, 160, 200, 0.25f + 0.15f * pulse));
        Image h(45, 45);
        auto heart = [=](float x, float y) {
            float d = std::min(sdCircle(x, y, cx - 4.3f, cy - 3.2f, 5.6f), sdCircle(x, y, cx + 4.3f, cy - 3.2f, 5.6f));
            return sdUnion(d, sdPolygon(x, y, {{cx - 9.6f, cy - 1.5f}, {cx + 9.6f, cy - 1.5f}, {cx, cy + 10}}), 1.0f);
        };
        fill(h, {0, 0, 22, 22}, heart, [=](float x, float y, float d) {
            Color c = mix(rgb(230, 40, 90), rgb(255, 130, 170), smooth(-1, -5, d));
            return mix(c, rgb(255, 245, 250), 1 - smooth(0.5f, 3.0f, std::hypot(x - cx + 4, y - cy + 4)));
        });
        outline(h, rgb(255, 255, 255), 1.6f);
        drawInked(img, h, 1.0f);
        // One twinkle drifting round the open side of the heart.
        float a = k * kPi / 3 - kPi / 4;
        float sx = cx + 13 * std::cos(a), sy = cy + 13 * std::sin(a);
        line(img, sx - 3.5f, sy, sx + 3.5f, sy, 1.0f, rgb(255, 255, 255, 0.8f));
        line(img, sx, sy - 3.5f, sx, sy + 3.5f, 1.0f, rgb(255, 255, 255, 0.8f));
        return img;
    });
}

}  // namespace gen
