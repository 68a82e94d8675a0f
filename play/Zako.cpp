/*
 * Moves, draws and fires the small enemies, choosing each behaviour by kind. Update applies one
 * step of the kind's motion and then counts frame up, and Draw takes its animation cell from that
 * same counter. Field::ZakoFire walks the field's zakos and, for a kind with a volley slot, adds
 * bullets whenever the field's frame is a multiple of that slot's interval. Positions go through
 * the saturating play helpers, so they stop at the 32-bit limits.
 */
#include "play/Zako.h"

#include <cmath>

#include "platform/Kit.h"
#include "play/Assets.h"
#include "play/Field.h"
#include "play/Random.h"

namespace {

// The volley interval slot of a firing kind; -1 for kinds that never fire.
int FireSlot(int32_t kind) {
    switch (kind) {
        case 1: return 0;
        case 2: return 1;
        case 3: return 2;
        case 5: return 3;
        case 6: return 4;
        default: return -1;
    }
}

}  // namespace

void Zako::Update() {
    const uint32_t f = frame;
    switch (kind) {
        case 2:
            y = play::AddSat(y, vy);
            break;
        case 3:
            y = play::AddSat(y, bounceVy);
            // The top always turns a kind 3 back, the bottom only until the fifth bounce; that
            // fifth turn also takes an extra step, and from then on it passes 525 without turning.
            if (y <= 0 || (y >= 525 && bounces < 5)) {
                play::IncSat(bounces);
                bounceVy = -bounceVy;
                if (bounces >= 5) y = play::AddSat(y, bounceVy);
            }
            break;
        case 4:
            if (f % 90 == 0) {
                wanderVx = play::rand() % 5 - 2;
                wanderVy = play::rand() % 5 - 1;
            }
            // The edge checks come after the random pick, so a new velocity pointing out of the
            // box is replaced within the same frame.
            if (x <= 100) wanderVx = 2;
            if (x >= 500) wanderVx = -2;
            if (y <= 0) wanderVy = 2;
            if (y >= 525) wanderVy = -2;
            x = play::AddSat(x, wanderVx);
            y = play::AddSat(y, wanderVy);
            break;
        case 5: {
            // p grows by pi every 60 frames, and the sideways sway changes sign every 120. For y,
            // frame 0 gives cos 1, so y moves by 5; frame 60 gives cos -1, so y moves by -3.
            const double p = static_cast<double>(f) / 60.0 * play::kPi;
            if (f % 240 < 120) {
                x = play::TruncToInt(std::sin(p) * 2.0 + (x + 0.5));
            } else {
                x = play::TruncToInt((x + 0.5) - std::sin(p) * 2.0);
            }
            y = play::TruncToInt(std::cos(p) * 4.0 + (y + 1.0));
            break;
        }
        case 6:
            if (f % 3 == 0) y = play::AddSat(y, creepStep);
            break;
        default:
            // The step that reaches a bound is kept; the turn shows on the next.
            x = play::AddSat(x, vx);
            // With r 10 and maxX 525, the right turn comes once x reaches 505.
            if (x <= minX || int64_t{x} + 2 * int64_t{r} >= maxX) vx = -vx;
            y = play::AddSat(y, 1);
            break;
    }
    // Counting after the motion means a kind 4 picks its first wander on its very first update, at
    // frame 0.
    ++frame;
}

void Zako::Draw() {
    const uint32_t f = frame;
    const int32_t left = play::Offset(x, r);
    const int32_t top = play::Offset(y, r);
    switch (kind) {
        // The frame cycles give kind 2 eight cells, kinds 3 to 5 four, the worm six and the ameba
        // five. Kinds 3 and 6 set their top by a fixed 70 or 66 rather than by r.
        case 2: DrawImageAt(left, top, img_cholesterol[(f % 80) / 10], 1); break;
        case 3: DrawImageAt(left, play::Offset(y, 70), img_poisonous[(f % 40) / 10], 1); break;
        case 4: DrawImageAt(left, top, img_sugikahun[(f % 40) / 10], 1); break;
        case 5: DrawImageAt(left, top, img_virus[(f % 40) / 10], 1); break;
        case 6: DrawImageAt(left, play::Offset(y, 66), img_worm[(f % 60) / 10], 1); break;
        default: DrawImageAt(left, top, img_ameba[(f % 50) / 10], 1); break;
    }
}

void Field::ZakoFire() {
    // Indexes, not iterators: the walk re-reads the size on every turn.
    for (loopIndex = 0; static_cast<size_t>(loopIndex) < zakos.size(); ++loopIndex) {
        const Zako& z = zakos[static_cast<size_t>(loopIndex)];
        const int slot = FireSlot(z.kind);
        if (slot < 0) continue;
        const int32_t interval = fireInterval[static_cast<size_t>(slot)];
        // An interval of 0 or below switches the slot off and also keeps the modulo from dividing
        // by zero.
        if (interval <= 0 || frame % static_cast<uint32_t>(interval) != 0) continue;
        const int32_t zx = z.x;
        const int32_t zy = z.y;
        switch (z.kind) {
            case 1:
                // Kind 1 fires three bullets at -30, 0 and 30; kind 2 fires six, from -180 to 120
                // in steps of 60.
                for (int j = 0; j < 3; ++j) AddBullet(zx, zy, 1, 13, 1, 1, j * 30 - 30, 0);
                break;
            case 2:
                for (int j = 0; j < 6; ++j) AddBullet(zx, zy, 1, 13, 2, 1, j * 60 - 180, 0);
                break;
            case 3:
                AddBullet(zx, zy, 1, 16, 3, 2, play::rand() % 180 - 90, 0);
                break;
            case 5:
                AddBullet(zx, zy, 1, 10, 5, 1, 0.0, 0);
                break;
            case 6: {
                const double dx = static_cast<double>(static_cast<int64_t>(player.x) - zx);
                const double dy = static_cast<double>(static_cast<int64_t>(player.y) - zy);
                // x is passed before y, so the angle is measured from straight down toward the
                // player.
                AddBullet(zx, zy, 1, 23, 6, 1, std::atan2(dx, dy), 0);
                break;
            }
        }
    }
}
