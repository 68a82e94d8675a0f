// The title picture, the four story stills, the two portraits and the
// text box.
#include <cmath>
#include <functional>

#include "content/gen/Art.h"
#include "content/gen/Text.h"

namespace gen {

namespace {

using Pts = std::vector<std::pair<float, float>>;

// Long adds a back-hair mass reaching below the shoulders plus two side locks. Short gets only an
// ellipse behind the head and triangular side hair. Bob gets the same ellipse, with the side
// locks.
enum class Hair { Long, Short, Bob };

// The look of one character as drawPerson reads it. The skin default and the flags stay as written
// unless a builder such as lime or a scene changes them on its copy.
struct Person {
    Color hair, hairHi, skin = rgb(255, 226, 205), eye, cloth, clothHi;
    Hair style = Hair::Long;
    float facing = 0;      // -1 looks left, +1 right
    bool eyesClosed = false;
    bool smile = true;
    bool blush = false;
};

// A head and shoulders in a soft cel style, centred on (cx, cy) = the face
// centre, r = the face radius.
void drawPerson(Image& img, float cx, float cy, float r, const Person& p) {
    // The whole figure goes onto its own layer the size of img. The outline pass near the end
    // therefore works on the figure alone, not on the background img already holds, and the layer
    // is then composed onto img in one draw.
    Image layer(img.w(), img.h());
    // Every horizontal shift below is f times a fraction of r. With f = 0.3 and r = 62, the long
    // back hair moves 0.15 × 0.3 × 62 ≈ 2.8 px left, away from the turn, while the eyes move about
    // 3.3 px right.
    float f = p.facing;
    // Back hair.
    if (p.style == Hair::Long) {
        // Long back hair is a round crown joined, with a blend of 0.3r, to a rounded box centred
        // 1.4r below the face. It darkens to 70% from left to right across the face width.
        fill(layer, {cx - r * 2, cy - r * 1.6f, cx + r * 2, cy + r * 3.6f}, [=](float x, float y) {
            return sdUnion(sdEllipse(x, y, cx - f * r * 0.15f, cy - r * 0.1f, r * 1.3f, r * 1.3f),
                           sdBox(x, y, cx - f * r * 0.2f, cy + r * 1.4f, r * 1.15f, r * 1.9f, r * 0.6f), r * 0.3f);
        }, [=](float x, float, float) { return mix(p.hair, scale(p.hair, 0.7f), smooth(cx - r, cx + r, x)); });
    } else {
        // Short and Bob hair show only this ellipse, slightly behind and above the face.
        ellipse(layer, cx - f * r * 0.12f, cy - r * 0.15f, r * 1.22f, r * 1.2f, p.hair);
    }
    // Shoulders and clothes.
    fill(layer, {cx - r * 2.6f, cy + r * 1.2f, cx + r * 2.6f, cy + r * 4.5f}, [=](float x, float y) {
        // The torso box is centred 3.3r below the face with a half height of 1.8r, so its bottom
        // at 5.1r lies past the fill area's lower bound at 4.5r.
        return sdBox(x, y, cx - f * r * 0.1f, cy + r * 3.3f, r * 1.8f, r * 1.8f, r * 0.9f);
    }, [=](float x, float, float) { return mix(p.clothHi, p.cloth, smooth(cx - r * 1.5f, cx + r * 1.5f, x)); });
    // Neck.
    fill(layer, {cx - r, cy, cx + r, cy + r * 1.8f}, [=](float x, float y) {
        return sdBox(x, y, cx + f * r * 0.05f, cy + r * 1.1f, r * 0.32f, r * 0.6f, r * 0.2f);
    }, scale(p.skin, 0.9f));
    // Face: rounder on the side it turns away from.
    fill(layer, {cx - r * 1.3f, cy - r * 1.3f, cx + r * 1.3f, cy + r * 1.3f}, [=](float x, float y) {
        // Below the face centre the vertical offset is stretched by 1.15. The lower edge is
        // therefore reached at about r / 1.15 ≈ 0.87r instead of r, which gives a shorter jaw than
        // crown.
        float chin = y > cy ? (y - cy) * 1.15f : (y - cy);
        return sdEllipse(x, cy + chin, cx + f * r * 0.06f, cy, r * 0.95f, r);
    }, [=](float x, float, float) { return mix(p.skin, scale(p.skin, 0.88f), smooth(cx - f * r, cx + f * r, x) * 0.5f); });
    // Eyes, shifted toward the way the face turns.
    for (int s = -1; s <= 1; s += 2) {
        // Each eye sits 0.38r to either side of the centre, shifted 0.18r·f toward the turn, and
        // 0.12r below the centre.
        float ex = cx + s * r * 0.38f + f * r * 0.18f, ey = cy + r * 0.12f;
        // The far eye narrows. With f = 0.6 the left eye (s = -1) is 0.23r wide and the right one
        // 0.17r, so a face turned right shows a smaller right eye.
        float w = r * (0.2f - 0.05f * s * f), h = r * 0.27f;
        if (p.eyesClosed) {
            fill(layer, {ex - w * 1.4f, ey - h, ex + w * 1.4f, ey + h}, [=](float x, float y) {
                // A closed eye is a ring 0.03r thick around a circle centred above the eye. Adding
                // 50 to every point higher than ey − 0.2w pushes that part far outside the shape,
                // so only the lower arc remains.
                return std::fabs(sdCircle(x, y, ex, ey - w * 0.8f, w * 1.1f)) - r * 0.03f + (y < ey - w * 0.2f ? 50.0f : 0.0f);
            }, rgb(60, 30, 40));
        } else {
            // An open eye is built in four layers: the white, an iris shifted toward the turn, a
            // pupil at 35% of the iris colour, then a white highlight up and to the left.
            ellipse(layer, ex, ey, w, h, rgb(255, 255, 255));
            ellipse(layer, ex + f * w * 0.25f, ey + h * 0.1f, w * 0.78f, h * 0.82f, p.eye);
            ellipse(layer, ex + f * w * 0.25f, ey + h * 0.2f, w * 0.4f, h * 0.45f, scale(p.eye, 0.35f));
            disc(layer, ex + f * w * 0.25f - w * 0.3f, ey - h * 0.3f, w * 0.3f, rgb(255, 255, 255));
            // Soft brows, the inner end a little higher.
            line(layer, ex + s * w * 1.1f, ey - h * 1.45f, ex - s * w * 0.9f, ey - h * 1.6f, r * 0.045f, scale(p.hair, 0.6f));
        }
        // Blush sits just under each eye at half opacity, whether the eyes are open or closed.
        if (p.blush) ellipse(layer, ex - s * r * 0.02f, ey + r * 0.38f, r * 0.18f, r * 0.08f, rgb(255, 120, 140, 0.5f));
    }
    // Mouth.
    float mx = cx + f * r * 0.22f, my = cy + r * 0.6f;
    // The smile uses the same ring-and-cut as the closed eye. The ring is centred 0.14r above the
    // mouth and everything above my − 0.08r is dropped, leaving a curve. Without a smile, a short
    // straight line is drawn instead.
    if (p.smile)
        fill(layer, {mx - r * 0.3f, my - r * 0.2f, mx + r * 0.3f, my + r * 0.2f}, [=](float x, float y) {
            return std::fabs(sdCircle(x, y, mx, my - r * 0.14f, r * 0.16f)) - r * 0.025f + (y < my - r * 0.08f ? 50.0f : 0.0f);
        }, rgb(150, 60, 70));
    else
        line(layer, mx - r * 0.1f, my, mx + r * 0.1f, my, r * 0.045f, rgb(150, 60, 70));
    // Bangs over the forehead.
    Pts bangs;
    // The point order defines the outline: left temple, a zigzag along the fringe, right temple,
    // then back over the crown. New points must keep that sequence.
    bangs.push_back({cx - r * 1.12f, cy + r * 0.1f});
    for (int i = 0; i <= 6; ++i) {
        float t = i / 6.0f;
        float x = cx - r * 1.05f + t * r * 2.1f + f * r * 0.15f;
        // Seven points run along the hairline at cy − 1.15r; the two end ones are dropped 0.2r
        // lower.
        bangs.push_back({x, cy - r * 1.15f + (i == 0 || i == 6 ? r * 0.2f : 0.0f)});
        // Six tips hang between them to cy − r(0.25 + 0.1k), with k = (i·7) mod 3. For i = 0..5
        // this gives 0,1,2,0,1,2, so the tips sit at −0.25r, −0.35r and −0.45r in turn, an uneven
        // fringe with no randomness.
        if (i < 6) bangs.push_back({x + r * 0.175f, cy - r * (0.25f + 0.2f * ((i * 7) % 3) / 2.0f)});
    }
    bangs.push_back({cx + r * 1.12f, cy + r * 0.1f});
    bangs.push_back({cx + r * 1.0f, cy - r * 0.9f});
    bangs.push_back({cx, cy - r * 1.28f});
    bangs.push_back({cx - r * 1.0f, cy - r * 0.9f});
    // The polygon above goes out along the fringe and back over the crown.
    fill(layer, {cx - r * 1.3f, cy - r * 1.4f, cx + r * 1.3f, cy + r * 0.3f}, [&](float x, float y) {
        float d = sdPolygon(x, y, bangs);
        // Taking the maximum with a circle of radius 1.25r keeps only what lies inside both
        // shapes, which trims the polygon's crown points to the round of the head.
        return std::max(d, sdCircle(x, y, cx - f * r * 0.1f, cy - r * 0.1f, r * 1.25f));
    }, [=](float x, float y, float) {
        // The highlight band follows y = cy − 0.78r + 0.1(x − cx), tilted slightly down to the
        // right, and fades out 0.12r from that line. The hair moves toward hairHi by at most 80%.
        float shine = 1 - smooth(0, r * 0.12f, std::fabs(y - (cy - r * 0.78f) - (x - cx) * 0.1f));
        return mix(p.hair, p.hairHi, shine * 0.8f);
    });
    if (p.style == Hair::Short) {
        // A boy's short side hair.
        for (int s = -1; s <= 1; s += 2)
            polygon(layer, {{cx + s * r * 1.0f, cy - r * 0.6f}, {cx + s * r * 1.15f, cy + r * 0.5f}, {cx + s * r * 0.8f, cy}},
                    p.hair);
    } else {
        // Long and Bob hair get a lock 0.16r thick down each side of the face, from 0.5r above the
        // centre to 1.2r below it.
        for (int s = -1; s <= 1; s += 2)
            fill(layer, {cx - r * 1.5f, cy - r, cx + r * 1.5f, cy + r * 2}, [=](float x, float y) {
                return sdSegment(x, y, cx + s * r * 0.95f, cy - r * 0.5f, cx + s * r * 1.05f, cy + r * 1.2f, r * 0.16f);
            }, p.hair);
    }
    // The outline is 4% of r but at least 1.2 px. For example, r = 62 gives 2.48 px and r = 20
    // gives 1.2 px.
    outline(layer, ink(), std::max(1.2f, r * 0.04f));
    img.draw(layer, 0, 0);
}

// Starts from Person's defaults (long hair, smiling, default skin, eyes open, no blush) and sets
// only the colours and facing.
Person dressed(Color hair, Color hairHi, Color eye, Color cloth, Color clothHi, float facing = 0) {
    Person p;
    p.hair = hair;
    p.hairHi = hairHi;
    p.eye = eye;
    p.cloth = cloth;
    p.clothHi = clothHi;
    p.facing = facing;
    return p;
}

Person quorin(float facing) {
    return dressed(rgb(240, 130, 165), rgb(255, 215, 230), rgb(60, 170, 230), rgb(190, 205, 245), rgb(255, 255, 255),
                   facing);
}

// Lime differs from the dressed() defaults only in paler skin and a straight mouth.
Person lime(float facing) {
    Person p = dressed(rgb(120, 200, 50), rgb(220, 255, 150), rgb(220, 60, 160), rgb(60, 30, 90), rgb(130, 80, 170), facing);
    p.skin = rgb(235, 250, 215);
    p.smile = false;
    return p;
}

Person theBoy() {
    Person p = dressed(rgb(70, 50, 40), rgb(140, 110, 90), rgb(80, 60, 40), rgb(120, 170, 200), rgb(170, 210, 230));
    p.style = Hair::Short;
    return p;
}

Person theMother() {
    return dressed(rgb(50, 30, 35), rgb(120, 80, 90), rgb(90, 60, 40), rgb(150, 110, 170), rgb(200, 170, 220));
}

// Each side gets two wings: pair 0 is larger, further out and above cy, and pair 1 is smaller and
// lower. Multiplying the x offsets and angles by side mirrors them.
void fairyWings(Image& img, float cx, float cy, float s, float alpha) {
    for (int side = -1; side <= 1; side += 2)
        for (int pair = 0; pair < 2; ++pair) {
            float wx = cx + side * s * (pair ? 0.8f : 1.1f), wy = cy + s * (pair ? 0.7f : -0.2f);
            float rx = s * (pair ? 0.55f : 0.9f), ry = s * (pair ? 0.35f : 0.5f);
            float ang = side * (pair ? 0.6f : -0.5f);
            // The ellipse is turned by ang, so the area is bounded by rx, the larger radius, on
            // both axes, plus 2 px.
            fill(img, {wx - rx - 2, wy - rx - 2, wx + rx + 2, wy + rx + 2}, [=](float x, float y) {
                float dx = x - wx, dy = y - wy, c = std::cos(ang), sn = std::sin(ang);
                // Rotating the point's offset by ang puts it in the ellipse's own frame, where an
                // axis-aligned ellipse test applies.
                return sdEllipse(dx * c + dy * sn, -dx * sn + dy * c, 0, 0, rx, ry);
            }, [=](float, float, float d) {
                // Colour follows the third argument, from almost white near the edge (−1) to
                // half-alpha blue a quarter of s inside.
                return mix(rgb(235, 255, 255, alpha), rgb(120, 210, 255, alpha * 0.5f), smooth(-1, -s * 0.25f, d));
            });
        }
}

// The heroine's pleated dress front and the ribbon at her collar; k scales
// it with the figure.
void fairyDress(Image& img, float cx, float top, float k) {
    // The dress and the bow are each drawn on their own layer and inked separately, so the bow
    // gets its own outline over the dress.
    Image d(img.w(), img.h());
    // The dress is 149 px tall at k = 1. The portrait puts its top at 196 under a face at 110 with
    // r = 40, the same 2.15r offset the big scenes use (110 + 2.15 × 40 = 196).
    float bottom = top + 149 * k;
    fill(d, {cx - 70 * k, top, cx + 70 * k, bottom}, [=](float x, float y) {
        // A trapezoid 52k wide at the collar and 130k at the hem, 2k wider on the left.
        return sdPolygon(x, y, {{cx - 26 * k, top}, {cx + 26 * k, top}, {cx + 64 * k, bottom}, {cx - 66 * k, bottom}});
    }, [=](float x, float y, float) {
        // Pleats catch the light in soft stripes.
        float pleat = 0.5f + 0.5f * std::sin((x - cx) / ((6 + (y - top) * 0.05f) * k));
        Color c = mix(rgb(255, 235, 245), rgb(215, 190, 235), smooth(cx - 22 * k, cx + 68 * k, x + (y - top) * 0.1f));
        return mix(c, rgb(240, 200, 225), pleat * 0.25f);
    });
    drawInked(img, d, 1.4f);
    Image bow(img.w(), img.h());
    polygon(bow, {{cx, top}, {cx - 20 * k, top - 10 * k}, {cx - 18 * k, top + 10 * k}}, rgb(110, 220, 255));
    polygon(bow, {{cx, top}, {cx + 20 * k, top - 10 * k}, {cx + 18 * k, top + 10 * k}}, rgb(110, 220, 255));
    disc(bow, cx, top, 5 * k, rgb(70, 180, 230));
    drawInked(img, bow, 1.2f);
}

// A window: glass shading from top to bottom, what is seen through it,
// cross bars, a frame and curtains gathered at both sides.
void window(Image& img, float cx, float cy, float hw, float hh, Color glassTop, Color glassBottom, Color frame,
            Color curtain, const std::function<void()>& view) {
    fill(img, {cx - hw, cy - hh, cx + hw, cy + hh}, [=](float x, float y) { return sdBox(x, y, cx, cy, hw, hh, 6); },
         [=](float, float y, float) { return mix(glassTop, glassBottom, smooth(cy - hh, cy + hh, y)); });
    // The view is drawn after the glass and before the bars and frame, so those cover its edges.
    // Nothing here clips it: makeCgOne keeps its stars in 95..285 × 55..245, within the glass at
    // 90..290 × 50..250.
    view();
    line(img, cx, cy - hh + 5, cx, cy + hh - 5, 6, scale(frame, 0.8f));
    line(img, cx - hw + 5, cy, cx + hw - 5, cy, 6, scale(frame, 0.8f));
    // The frame is a band reaching 5 px to either side of the glass edge.
    fill(img, {cx - hw - 6, cy - hh - 6, cx + hw + 6, cy + hh + 6},
         [=](float x, float y) { return std::fabs(sdBox(x, y, cx, cy, hw, hh, 6)) - 5; }, frame);
    for (int side = -1; side <= 1; side += 2) {
        float x0 = cx + side * (hw + 2);
        Image c(img.w(), img.h());
        fill(c, {x0 - 40, cy - hh - 16, x0 + 40, cy + hh + 30}, [=](float x, float y) {
            // Wide at the rail, drawn in at a tie, loose below it.
            float t = (y - (cy - hh - 12)) / (2 * hh + 36);
            // The width narrows from 34 px at the rail to 12 px at the tie, then flares back to 24
            // px at the foot.
            float width = t < 0.55f ? lerp(34, 12, t / 0.55f) : lerp(12, 24, (t - 0.55f) / 0.45f);
            // The band runs from inner, toward the window centre, to 6 px outside x0. The two
            // mirrored tests give the distance outside it for either side.
            float inner = x0 - side * width, outer = x0 + side * 6;
            float d = side < 0 ? std::max(outer - x, x - inner) : std::max(inner - x, x - outer);
            return std::max(d, std::max(cy - hh - 12 - y, y - (cy + hh + 24)));
        }, [=](float x, float, float) {
            // Folds are vertical stripes repeating every 2π / 0.45 ≈ 14 px.
            float fold = 0.5f + 0.5f * std::sin(x * 0.45f);
            return mix(curtain, scale(curtain, 0.8f), fold * 0.5f);
        });
        drawInked(img, c, 1.2f);
    }
    // The rail is drawn last so it lies over both curtain tops, reaching 30 px past each side.
    line(img, cx - hw - 30, cy - hh - 12, cx + hw + 30, cy - hh - 12, 5, scale(frame, 0.7f));
}

// Each sparkle takes three draws from rng. The pictures share one rng between sparkles and other
// random drawing, so changing n moves every later random position in that picture.
void sparkles(Image& img, Rng& rng, int n, Box area, Color c) {
    for (int i = 0; i < n; ++i) {
        float x = rng.range(area.x0, area.x1), y = rng.range(area.y0, area.y1), r = rng.range(1.5f, 4.5f);
        disc(img, x, y, r * 1.8f, withAlpha(c, 0.15f));
        line(img, x - r * 2, y, x + r * 2, y, 1.0f, withAlpha(c, 0.7f));
        line(img, x, y - r * 2, x, y + r * 2, 1.0f, withAlpha(c, 0.7f));
        disc(img, x, y, r * 0.5f, rgb(255, 255, 255, 0.9f));
    }
}

// The noise uses the seed passed here, not the picture's seed, so the same arguments always give
// the same sky.
Image gradientSky(int w, int h, Color top, Color bottom, int seed) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float n = fbm(x / 120.0f, y / 120.0f, seed, 3);
            // A vertical blend from top to bottom, nudged toward a 20% brighter bottom colour by
            // noise centred on 0.5.
            img.at(x, y) = mix(mix(top, bottom, float(y) / h), scale(bottom, 1.2f), (n - 0.5f) * 0.3f);
            // Alpha is set to 1 after mixing so the sky is opaque.
            img.at(x, y).a = 1;
        }
    return img;
}

// A soft pool of light.
void lightPool(Image& img, float cx, float cy, float r, Color c) {
    // Alpha falls from c.a at the centre to 0 at radius r.
    fill(img, {cx - r, cy - r, cx + r, cy + r}, [=](float x, float y) { return sdCircle(x, y, cx, cy, r); },
         [=](float x, float y, float) { return withAlpha(c, c.a * (1 - smooth(0, r, std::hypot(x - cx, y - cy)))); });
}

}  // namespace

// ---- the title ----

Image makeTitle(uint32_t seed) {
    // The sky seed is fixed at 201, so only the cells and sparkles depend on seed.
    Image img = gradientSky(800, 600, rgb(18, 10, 40), rgb(60, 20, 60), 201);
    Rng rng(seed);
    // Drifting cells and a nerve-like lattice, the world of the game.
    for (int i = 0; i < 40; ++i) {
        float x = rng.range(0, 800), y = rng.range(0, 600), r = rng.range(6, 26);
        // A cell centred in 420..740 × 290..450, just beyond the menu panel, is skipped after its
        // three draws. The later random sequence therefore stays the same.
        if (x > 420 && x < 740 && y > 290 && y < 450) continue;
        ring(img, x, y, r, 2, rgb(200, 90, 140, 0.25f));
        disc(img, x, y, r * 0.6f, rgb(160, 60, 120, 0.12f));
    }
    lightPool(img, 220, 330, 260, rgb(255, 150, 200, 0.35f));
    // The heroine, large, rising toward the logo.
    Image fig(800, 600);
    fairyWings(fig, 220, 380, 110, 0.75f);
    drawPerson(fig, 220, 320, 62, quorin(0.3f));
    // The dress top is tied to the face: 320 + 62 × 2.15 ≈ 453.
    fairyDress(fig, 220, 320 + 62 * 2.15f, 1.55f);
    img.draw(fig, 0, 0);
    sparkles(img, rng, 40, {30, 60, 420, 560}, rgb(255, 240, 200));
    // The word "Quorin", with a glow, top right.
    Mask m(800, 600);
    // The logo is painted in three passes over one mask. First comes a widened, blurred glow at
    // 60%, then an ink band widened by 4 px, then the letters shaded from white to pink between y
    // 110 and 200.
    centredText(m, "Quorin", 120, 560, 200, true);
    Mask g = dilate(m, 8);
    boxBlur(g, 6);
    paintMask(img, g, rgb(255, 120, 190), 0.6f);
    paintMask(img, dilate(m, 4), ink());
    paintMask(img, m, [](float, float y, float) { return mix(rgb(255, 255, 255), rgb(255, 140, 190), smooth(110, 200, y)); });
    Mask sub(800, 600);
    centredText(sub, "クォリン", 30, 560, 250);
    paintMask(img, dilate(sub, 2), ink());
    paintMask(img, sub, rgb(200, 230, 255));
    // A calm, darker panel where the menu is written.
    fill(img, {425, 295, 735, 445}, [](float x, float y) { return sdBox(x, y, 580, 370, 150, 70, 16); },
         rgb(10, 6, 24, 0.72f));
    // The panel above, centred at (580,370) with a half size of 150×70, spans 430..730 × 300..440
    // inside its fill area. This pass draws a 1 px border along its edge.
    fill(img, {425, 295, 735, 445}, [](float x, float y) { return std::fabs(sdBox(x, y, 580, 370, 150, 70, 16)) - 1; },
         rgb(150, 120, 220, 0.6f));
    return img;
}

// ---- stills ----

Image makeCgOne(uint32_t seed) {
    // Night: the boy in bed with a fever, his mother beside him.
    Image img = gradientSky(800, 600, rgb(20, 24, 60), rgb(40, 35, 70), 211);
    // Window with the moon.
    Rng rng(seed);
    window(img, 190, 150, 100, 100, rgb(10, 18, 60), rgb(25, 35, 85), rgb(90, 70, 80), rgb(150, 90, 110), [&] {
        // The crescent is a pale disc partly covered by a glass-coloured disc offset up and to the
        // right.
        disc(img, 240, 110, 34, rgb(255, 245, 200));
        disc(img, 252, 102, 30, rgb(12, 20, 64));
        for (int i = 0; i < 20; ++i)
            disc(img, rng.range(95, 285), rng.range(55, 245), rng.range(0.8f, 1.8f), rgb(255, 255, 230, 0.8f));
    });
    // A small lamp on the wall and its warm light.
    lightPool(img, 640, 170, 280, rgb(255, 200, 120, 0.35f));
    line(img, 640, 120, 640, 150, 4, rgb(90, 70, 60));
    polygon(img, {{620, 150}, {660, 150}, {670, 180}, {610, 180}}, rgb(255, 220, 160));
    lightPool(img, 640, 185, 30, rgb(255, 250, 210, 0.8f));
    // Bed and pillow.
    fill(img, {300, 250, 800, 600}, [](float x, float y) { return sdBox(x, y, 560, 400, 250, 140, 20); }, rgb(110, 80, 70));
    ellipse(img, 520, 250, 90, 40, rgb(240, 235, 230));
    // The boy: eyes shut, cheeks red.
    Person boy = theBoy();
    // The order matters: bed, pillow, boy, then the blanket over his shoulders, then the mother in
    // front of it all.
    boy.eyesClosed = true;
    boy.smile = false;
    boy.blush = true;
    drawPerson(img, 520, 235, 42, boy);
    // Blanket over him.
    fill(img, {300, 290, 800, 600}, [](float x, float y) {
        // The blanket's edge ripples by up to 4 px, with a period of about 188 px.
        return sdBox(x, y, 560, 420, 240, 120, 30) + 4 * std::sin(x / 30);
    }, [](float x, float y, float) {
        // Alternate 40 px squares get 40% of the lighter red.
        float check = (int(x / 40) + int(y / 40)) % 2 ? 0.0f : 1.0f;
        return mix(rgb(200, 90, 90), rgb(230, 130, 120), check * 0.4f);
    });
    // The mother, seen from the side at the bedside.
    Person mom = theMother();
    // Facing 0.8 turns her toward the boy on her right.
    mom.facing = 0.8f;
    mom.smile = false;
    drawPerson(img, 250, 300, 48, mom);
    return img;
}

Image makeCgTwo(uint32_t seed) {
    // The fairy appears in a bloom of light over the sleeping boy.
    Image img = gradientSky(800, 600, rgb(10, 14, 40), rgb(40, 20, 60), 221);
    lightPool(img, 400, 220, 330, rgb(255, 180, 220, 0.45f));
    lightPool(img, 400, 220, 120, rgb(255, 250, 230, 0.6f));
    // The boy asleep on his pillow, lit from above.
    ellipse(img, 210, 425, 120, 40, rgb(225, 220, 235));
    Person boy = theBoy();
    boy.eyesClosed = true;
    boy.blush = true;
    drawPerson(img, 210, 392, 32, boy);
    // Tucked in up to the chin.
    fill(img, {80, 418, 340, 480}, [](float x, float y) { return sdBox(x, y, 210, 450, 125, 30, 14) + 3 * std::sin(x / 25); },
         [](float, float y, float) { return mix(rgb(210, 110, 120), rgb(150, 70, 90), smooth(420, 480, y)); });
    Rng rng(seed);
    // The sparkles go down before the fairy, so her figure covers any that fall behind her.
    sparkles(img, rng, 70, {60, 20, 740, 440}, rgb(255, 230, 180));
    Image fig(800, 600);
    fairyWings(fig, 400, 250, 90, 0.8f);
    drawPerson(fig, 400, 190, 52, quorin(0));
    fairyDress(fig, 400, 190 + 52 * 2.15f, 1.3f);
    img.draw(fig, 0, 0);
    // A trail of light spiralling down toward the boy, who sleeps below.
    for (int i = 0; i < 60; ++i) {
        float t = i / 60.0f;
        // As t rises, the trail runs from (400,300) toward x 230 and y 360. It swings by up to
        // 110·(1 − t) px, so the swing dies out near the boy, and the discs shrink from 6 px to
        // about 1 px.
        float x = lerp(400, 230, t) + 110 * std::sin(t * 7) * (1 - t), y = 300 + t * 60;
        disc(img, x, y, 5 * (1 - t) + 1, rgb(255, 230, 250, 0.5f));
    }
    return img;
}

Image makeCgThree(uint32_t seed) {
    // The nerve centre: the parasite breaks apart into light.
    Image img = gradientSky(800, 600, rgb(8, 6, 30), rgb(40, 20, 70), 231);
    Rng rng(seed);
    lightPool(img, 420, 200, 300, rgb(200, 120, 255, 0.4f));
    // Shards flying out of the centre.
    for (int i = 0; i < 40; ++i) {
        // Shards scatter 40..320 px from (420,200) on an ellipse squashed to 70% vertically. Each
        // is a four-point diamond.
        float a = rng.range(0, 2 * kPi), d = rng.range(40, 320), s = rng.range(6, 20);
        float x = 420 + d * std::cos(a), y = 200 + d * std::sin(a) * 0.7f;
        polygon(img, {{x, y - s}, {x + s * 0.5f, y}, {x, y + s * 0.6f}, {x - s * 0.4f, y}}, rgb(200, 255, 150, 0.7f));
    }
    // Sixteen rays, one every 22.5° (π/8), reach 400 px sideways and 300 px vertically.
    for (int i = 0; i < 16; ++i) {
        float a = i * kPi / 8;
        line(img, 420, 200, 420 + 400 * std::cos(a), 200 + 300 * std::sin(a), 6, rgb(255, 240, 255, 0.25f));
    }
    // Lime, eyes closed, dissolving into light from below.
    Image l(800, 600);
    Person lp = lime(0);
    lp.eyesClosed = true;
    lp.smile = true;
    drawPerson(l, 420, 170, 50, lp);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) l.at(x, y).a *= 0.85f * (1 - smooth(230, 380, float(y) + 25 * std::sin(x / 13.0f)));
    img.draw(l, 0, 0);
    for (int i = 0; i < 60; ++i) {
        float x = rng.range(340, 500), y = rng.range(250, 420);
        disc(img, x, y, rng.range(1.5f, 4), rgb(220, 255, 170, 0.7f));
    }
    // The heroine in the foreground, seen from behind, wand raised.
    Image q(800, 600);
    fairyWings(q, 180, 330, 80, 0.8f);
    // Her dress from behind is a bell polygon grown by 3 px.
    fill(q, {100, 240, 260, 470}, [](float x, float y) {
        Pts bell = {{162, 330}, {198, 330}, {236, 462}, {180, 452}, {124, 462}};
        return sdPolygon(x, y, bell) - 3;
    }, [](float x, float y, float) {
        float pleat = 0.5f + 0.5f * std::sin((x - 180) / (5 + (y - 330) * 0.06f));
        return mix(mix(rgb(255, 240, 248), rgb(205, 185, 235), smooth(150, 235, x)), rgb(235, 200, 225), pleat * 0.3f);
    });
    // The arm ends at (262,232), where the wand starts. The wand tip at (292,170) is where the
    // light pool and sparkles below are placed.
    line(q, 198, 338, 262, 232, 10, rgb(255, 226, 205));
    line(q, 262, 232, 292, 170, 4, rgb(200, 160, 80));
    // Hair from behind: a round crown and a long fall down her back.
    fill(q, {120, 240, 240, 420}, [](float x, float y) {
        return sdUnion(sdCircle(x, y, 180, 290, 38), sdSegment(x, y, 180, 300, 176, 392, 20), 12);
    }, [](float x, float y, float) {
        float strand = 0.5f + 0.5f * std::sin((x - 180) * 0.45f + (y - 290) * 0.05f);
        Color c = mix(rgb(240, 130, 165), rgb(200, 90, 130), smooth(150, 215, x));
        c = mix(c, rgb(255, 205, 220), strand * 0.25f);
        // The colour moves up to 60% toward a highlight within 16 px of (168,272), at the upper
        // left of the crown.
        return mix(c, rgb(255, 225, 235), (1 - smooth(0, 16, std::hypot(x - 168, y - 272))) * 0.6f);
    });
    for (int side = -1; side <= 1; side += 2) ellipse(q, 180 + side * 22, 268, 11, 7, rgb(110, 220, 255));
    // One outline pass covers the wings, dress, arm, hair and ribbons together.
    outline(q, ink(), 2);
    img.draw(q, 0, 0);
    lightPool(img, 292, 170, 40, rgb(255, 255, 220, 0.8f));
    sparkles(img, rng, 12, {260, 140, 320, 200}, rgb(255, 255, 200));
    return img;
}

Image makeCgFour(uint32_t seed) {
    // Morning: the boy wakes, his mother holds him, and a small light waits
    // at the window.
    Image img = gradientSky(800, 600, rgb(255, 200, 150), rgb(250, 230, 200), 241);
    // The glass spans 475..755 × 45..295, and the view is a pool of light low in it.
    window(img, 615, 170, 140, 125, rgb(130, 190, 255), rgb(255, 220, 170), rgb(200, 150, 110), rgb(255, 245, 235),
           [&] { lightPool(img, 615, 250, 90, rgb(255, 250, 200, 0.9f)); });
    // The fairy's light on the sill.
    lightPool(img, 690, 275, 40, rgb(255, 180, 220, 0.8f));
    disc(img, 690, 275, 6, rgb(255, 255, 255));
    Rng rng(seed);
    sparkles(img, rng, 8, {650, 230, 730, 300}, rgb(255, 200, 230));
    // The bed, its wooden end under a morning-bright blanket.
    fill(img, {0, 300, 800, 600}, [](float x, float y) { return sdBox(x, y, 350, 470, 360, 130, 20); }, rgb(170, 120, 100));
    Person mom = theMother();
    mom.facing = 0.5f;
    mom.eyesClosed = true;
    drawPerson(img, 220, 200, 52, mom);
    Person boy = theBoy();
    boy.facing = 0.4f;
    drawPerson(img, 340, 230, 46, boy);
    // Her arm round him.
    line(img, 250, 330, 360, 350, 22, rgb(150, 110, 170));
    line(img, 360, 350, 385, 320, 16, rgb(255, 226, 205));
    // The blanket is drawn last over both figures. Its stripes run diagonally, and it darkens
    // toward y 590.
    fill(img, {0, 360, 720, 600}, [](float x, float y) { return sdBox(x, y, 350, 480, 350, 110, 24) + 5 * std::sin(x / 40); },
         [](float x, float y, float) {
             float stripe = 0.5f + 0.5f * std::sin((x + y * 0.3f) / 14);
             return mix(mix(rgb(250, 240, 228), rgb(245, 200, 200), stripe * 0.35f), rgb(215, 190, 180), smooth(380, 590, y));
         });
    return img;
}

// ---- portraits: transparent, 160 px wide ----

Image makeScgQuorin(uint32_t seed) {
    Image img(160, 350);
    fairyWings(img, 85, 190, 60, 0.7f);
    // Looks left, toward Lime across the screen.
    drawPerson(img, 82, 110, 40, quorin(-0.6f));
    // Ribbons in her hair.
    for (int s = -1; s <= 1; s += 2) {
        Image rb(160, 350);
        ellipse(rb, 82 + s * 30, 72, 10, 6, rgb(110, 220, 255));
        // Each ribbon is inked on its own layer, so both get a full outline.
        drawInked(img, rb, 1.2f);
    }
    fairyDress(img, 82, 196, 1.0f);
    Rng rng(seed);
    sparkles(img, rng, 6, {10, 20, 150, 300}, rgb(255, 240, 200));
    return img;
}

Image makeScgLime(uint32_t seed) {
    Image img(160, 350);
    // Looks right, toward the heroine.
    drawPerson(img, 78, 110, 40, lime(0.6f));
    // A lime-slice ornament and dripping jelly curls.
    Image o(160, 350);
    // The lime slice is a rim disc, a flesh disc and eight spokes, one every 45°.
    disc(o, 50, 70, 12, rgb(240, 250, 200));
    disc(o, 50, 70, 10, rgb(170, 230, 80));
    for (int i = 0; i < 8; ++i) {
        float a = i * kPi / 4;
        line(o, 50, 70, 50 + 10 * std::cos(a), 70 + 10 * std::sin(a), 1.2f, rgb(240, 250, 200));
    }
    Image d(160, 350);
    fill(d, {0, 180, 160, 350}, [](float x, float y) {
        return sdPolygon(x, y, {{46, 190}, {110, 190}, {148, 345}, {10, 345}});
    }, [](float x, float y, float) {
        float n = fbm(x / 20, y / 20, 251, 3);
        // The noise and a downward ramp of (y − 190)/600 both push the colour toward the lighter
        // purple.
        return mix(rgb(60, 30, 90), rgb(130, 80, 170), n * 0.8f + (y - 190) / 600);
    });
    // Five curls sit along the hem at x 20..140, alternating between y 330 and 318.
    for (int i = 0; i < 5; ++i) ellipse(d, 20 + i * 30.0f, 330 - (i % 2) * 12.0f, 8, 14, rgb(150, 220, 70, 0.85f));
    // The dress is inked before the ornament, so the slice lies over the dress and both lie over
    // the face drawn first.
    drawInked(img, d, 1.4f);
    drawInked(img, o, 1.2f);
    Rng rng(seed);
    for (int i = 0; i < 6; ++i) disc(img, rng.range(10, 150), rng.range(200, 330), rng.range(2, 4), rgb(200, 255, 140, 0.6f));
    return img;
}

Image makeBox(uint32_t) {
    Image img(600, 150);
    // The panel sits 2 px inside the image on every side, with a corner radius of 14. Its alpha
    // deepens from 0.86 at the top to 0.9 at the bottom.
    fill(img, {0, 0, 600, 150}, [](float x, float y) { return sdBox(x, y, 300, 75, 298, 73, 14); },
         [](float, float y, float) { return mix(rgb(18, 14, 44, 0.86f), rgb(8, 6, 24, 0.9f), smooth(0, 150, y)); });
    fill(img, {0, 0, 600, 150}, [](float x, float y) { return std::fabs(sdBox(x, y, 300, 75, 294, 69, 11)) - 1.2f; },
         rgb(190, 160, 240, 0.9f));
    // Name plate.
    fill(img, {14, 4, 150, 44}, [](float x, float y) { return sdBox(x, y, 80, 24, 62, 16, 8); }, rgb(60, 40, 110, 0.9f));
    // A 0.8 px light border on the name plate, which is centred at (80,24) and measures 124×32.
    fill(img, {14, 4, 150, 44}, [](float x, float y) { return std::fabs(sdBox(x, y, 80, 24, 62, 16, 8)) - 0.8f; },
         rgb(230, 200, 255, 0.8f));
    return img;
}

}  // namespace gen
