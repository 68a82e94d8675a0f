/*
 * Moves and draws one bullet each frame. Update picks a movement rule by moveType, shifts the
 * integer position with saturating adds or truncation, and ends timed bullets by setting dead. It
 * then counts the frame. Draw picks an image by owner and kind, and any kind it does not list goes
 * to the vine families.
 */
#include "play/Bullet.h"

#include <cmath>

#include "platform/Kit.h"
#include "play/Assets.h"

namespace {

// One move of v pixels along a: y first, then x, each product truncated.
void Step(object& b, double a, double v) {
    // Cosine drives y and sine drives x, so angle 0 moves straight down: a = 0, v = 4 adds 4 to y
    // and 0 to x.
    b.y = play::AddSat(b.y, play::TruncToInt(std::cos(a) * v));
    b.x = play::AddSat(b.x, play::TruncToInt(std::sin(a) * v));
}

void Plain(const Bullet& b, int image, int64_t offsetX, int64_t offsetY) {
    DrawImageAt(play::Offset(b.x, offsetX), play::Offset(b.y, offsetY), image, 1);
}

// The image point (pivotX, pivotY) lands on the centre, turned by degrees.
void Turned(const Bullet& b, int image, double pivotX, double pivotY, double degrees) {
    DrawImageRotated(b.x, b.y, pivotX, pivotY, 1.0, play::DrawRadians(degrees), image, 1, 0);
}

// The vine families: each one a block of cells drawn only inside its exact
// range. Kinds between the ranges draw nothing and never reach a cell table.
struct VineFamily {
    int32_t base;
    int32_t cells;
    const int* table;
    bool turned;
    double degrees;
};

const VineFamily kVines[] = {
    {200, 16, img_bullet_ivy, false, 0.0},     {300, 16, img_bullet_ivy, true, 30.0},
    {400, 16, img_bullet_ivy, true, -30.0},    {500, 16, img_bullet_ivy, true, 75.0},
    {600, 16, img_bullet_ivy, true, -75.0},    {1000, 12, img_bullet_ivy_ex, false, 0.0},
    {1100, 12, img_bullet_ivy_ex, true, 30.0}, {1200, 12, img_bullet_ivy_ex, true, -30.0},
    {1300, 12, img_bullet_ivy_ex, true, 60.0}, {1400, 12, img_bullet_ivy_ex, true, -60.0},
};

void DrawVine(const Bullet& b) {
    for (const VineFamily& v : kVines) {
        // Each family covers [base, base + cells). Kind 215 draws cell 15 of img_bullet_ivy, and
        // kind 216 matches no family, so nothing is drawn.
        if (b.kind < v.base || b.kind >= v.base + v.cells) continue;
        const int image = v.table[b.kind - v.base];
        if (v.turned) {
            Turned(b, image, b.r, b.r, v.degrees);
        } else {
            Plain(b, image, b.r, b.r);
        }
        return;
    }
}

}  // namespace

void Bullet::Update() {
    const uint32_t f = frame;
    switch (moveType) {
        case 2:
            // Always degrees, converted for each move and never stored.
            if (f % 120 < 30) Step(*this, angle * play::kMotionDegree, 5.0);
            // The frame is read before it is counted. A bullet starting at frame 0 moves on frames
            // 0 to 29, 150 pixels in all, then rests and dies in its 120th update.
            if (f % 120 == 119) dead = 1;
            break;
        case 3: {
            // Radians only; the sum is truncated, not the product.
            const double v = speedInt;
            // A speedInt of 0 leaves the segment where it is, and a negative one pulls it back
            // along its angle.
            y = play::TruncToInt(std::cos(angle) * v + y);
            x = play::TruncToInt(std::sin(angle) * v + x);
            break;
        }
        case 4:
            if (f % 360 == 359) dead = 1;
            break;
        case 5:
            // An angle outside roughly ±π is taken as degrees and stored converted, so it is
            // converted only once. The later frames then use the radians.
            if (angle > 3.146 || angle < -3.146) angle *= play::kMotionDegree;
            Step(*this, angle, speed);
            break;
        case 10:
            if (angle > 3.1416 || angle < -3.1416) angle *= play::kMotionDegree;
            Step(*this, angle, 8.0);
            break;
        default:
            if (angle > 3.1416 || angle < -3.1416) angle *= play::kMotionDegree;
            Step(*this, angle, 4.0);
            break;
    }
    // Counted after the move, so a bullet's first update sees frame 0.
    ++frame;
}

void Bullet::Draw() {
    if (fromPlayer != 0) {
        // The heroine's shot sits r − 10 to the left of its centre and r above it.
        Plain(*this, img_bullet_player, static_cast<int64_t>(r) - 10, r);
        return;
    }
    const double pr = r;
    switch (kind) {
        case 1: Plain(*this, img_bullet_ameba, r, r); return;
        case 2: Plain(*this, img_bullet_cholesterol, r, r); return;
        case 3: Plain(*this, img_bullet_poisonous[(frame % 40) / 10], r, r); return;
        case 5: Plain(*this, img_bullet_virus, r, r); return;
        case 6: Plain(*this, img_bullet_worm, r, r); return;
        case 10: Turned(*this, img_bullet_arrow, pr, 108.0, 30.0); return;
        case 11: Plain(*this, img_bullet_arrow, r, 108); return;
        case 12: Turned(*this, img_bullet_arrow, pr, 108.0, -30.0); return;
        case 13: Plain(*this, img_bullet_magic, r, r); return;
        case 14: {
            const uint32_t p = frame % 360;
            // The shadow opens over cells 0 to 2 in 45 frames and holds cell 3 until frame 330. It
            // closes through cells 4 and 5, and moveType 4 ends it at 359.
            const int cell = p < 15 ? 0 : p < 30 ? 1 : p < 45 ? 2 : p < 330 ? 3 : p < 345 ? 4 : 5;
            Plain(*this, img_bullet_shadow[cell], 250, 250);
            return;
        }
        case 100: Turned(*this, img_bullet_arrow_ex, pr, 125.0, 20.0); return;
        case 101: Plain(*this, img_bullet_arrow_ex, r, 125); return;
        case 102: Turned(*this, img_bullet_arrow_ex, pr, 125.0, -20.0); return;
        case 103: Turned(*this, img_bullet_arrow_ex, pr, 125.0, 40.0); return;
        case 104: Turned(*this, img_bullet_arrow_ex, pr, 125.0, -40.0); return;
        case 105: Plain(*this, img_bullet_meat[(frame % 60) / 20], r, r); return;
        default: DrawVine(*this); return;
    }
}
