#include "play/Bullet.h"

#include <cmath>

#include "platform/Kit.h"
#include "play/Assets.h"

namespace {

// One move of v pixels along a: y first, then x, each product truncated.
void Step(object& b, double a, double v) {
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

// The vine families: a block of cells per hundred, each family drawn only
// inside its exact range. Kinds between the ranges draw nothing and never
// reach a cell table.
bool DrawVine(const Bullet& b) {
    const int32_t k = b.kind;
    const double r = b.r;
    if (k >= 200 && k <= 615) {
        const int32_t family = k / 100;
        const int32_t cell = k % 100;
        if (cell > 15) return false;
        const int image = img_bullet_ivy[cell];
        switch (family) {
            case 2: Plain(b, image, b.r, b.r); return true;
            case 3: Turned(b, image, r, r, 30.0); return true;
            case 4: Turned(b, image, r, r, -30.0); return true;
            case 5: Turned(b, image, r, r, 75.0); return true;
            case 6: Turned(b, image, r, r, -75.0); return true;
        }
        return false;
    }
    if (k >= 1000 && k <= 1411) {
        const int32_t family = k / 100;
        const int32_t cell = k % 100;
        if (cell > 11) return false;
        const int image = img_bullet_ivy_ex[cell];
        switch (family) {
            case 10: Plain(b, image, b.r, b.r); return true;
            case 11: Turned(b, image, r, r, 30.0); return true;
            case 12: Turned(b, image, r, r, -30.0); return true;
            case 13: Turned(b, image, r, r, 60.0); return true;
            case 14: Turned(b, image, r, r, -60.0); return true;
        }
    }
    return false;
}

}  // namespace

void Bullet::Update() {
    const uint32_t f = frame;
    switch (moveType) {
        case 2:
            // Always degrees, converted for each move and never stored.
            if (f % 120 < 30) Step(*this, angle * play::kMotionDegree, 5.0);
            if (f % 120 == 119) dead = 1;
            break;
        case 3: {
            // Radians only; the sum is truncated, not the product.
            const double v = speedInt;
            y = play::TruncToInt(std::cos(angle) * v + y);
            x = play::TruncToInt(std::sin(angle) * v + x);
            break;
        }
        case 4:
            if (f % 360 == 359) dead = 1;
            break;
        case 5:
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
    ++frame;
}

void Bullet::Draw() {
    if (fromPlayer != 0) {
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
