// A boss's own frame: its movement by type and hit-point band, its frame
// count and transformation timer, and its drawing. The attacks it makes run
// later in the same field update (BossAttacks.cpp).
#include "play/Boss.h"

#include <cstddef>
#include <limits>

#include "platform/Kit.h"
#include "play/Assets.h"
#include "play/BossBands.h"
#include "play/Random.h"

namespace {

// Every boss image goes down with its top-left corner at a point, with
// transparency. A cell outside its table draws nothing, so no hit-point or
// timer value can read past a table.
void DrawCellOf(const int* table, int64_t cells, int64_t cell, int64_t left, int64_t top) {
    if (cell < 0 || cell >= cells) return;
    DrawImageAt(play::ClampToInt(left), play::ClampToInt(top), table[cell], 1);
}

template <std::size_t N>
void DrawCell(const int (&table)[N], int64_t cell, int64_t left, int64_t top) {
    DrawCellOf(table, static_cast<int64_t>(N), cell, left, top);
}

// The pose flag that Leraje and Lime (above 800) set at the end of their
// movement: they stand and fire for the last 120 frames of each 420.
uint8_t AttackPose(uint32_t f) { return f % 420 >= 300 ? 1 : 0; }

// Buer (low) and Parasite Lime (last band) drift at random: a new heading
// every 90 frames, two draws, x first, then pushed back inside the upper
// part of the field.
void Wander(Boss& b, uint32_t f) {
    if (f % 90 == 0) {
        b.wanderX = play::rand() % 5 - 2;
        b.wanderY = play::rand() % 5 - 2;
    }
    if (b.x <= 100) b.wanderX = 2;
    if (b.x >= 500) b.wanderX = -2;
    if (b.y <= 0) b.wanderY = 2;
    if (b.y >= 300) b.wanderY = -2;
    b.x += b.wanderX;
    b.y += b.wanderY;
}

// Parasite Lime's slow side-to-side sway between x 100 and 500.
void Sway(Boss& b) {
    b.x += b.swayX;
    if (b.x < 101 || b.x > 499) b.swayX = -b.swayX;
}

void MoveLeraje(Boss& b, uint32_t f) {
    if (b.attacking == 0) {
        if (b.y < 150) {
            b.y += b.step;
        } else {
            // The turn comes before the step, so it runs from 98 to 502.
            if (b.x < 100 || b.x > 500) b.step = -b.step;
            b.x += b.step;
        }
    }
    b.attacking = AttackPose(f);
}

// Buer's drawing in its vine band: the passage from the moving pose (0) to
// the pose held while the vine grows (6) and back, by frame mod 600.
int BuerVineCell(uint32_t t) {
    if (t < 15) return 5 - static_cast<int>(t / 3);
    if (t < 360) return 0;
    if (t < 410) return 1 + static_cast<int>((t - 360) / 10);
    return 6;
}

// Lime's low band while it moves: each leg of the figure eight faces its own
// way; the still second half of the cycle shows cell 0.
int LimeLegCell(uint32_t t) {
    if (t >= 360) return 0;
    static const int kLegCells[8] = {19, 17, 18, 16, 18, 17, 19, 16};
    return kLegCells[t / 45];
}

// Lime's low band while it poses, by frame mod 360.
int LimePoseCell(uint32_t t) {
    if (t < 180) return 32 + static_cast<int>(t / 45);
    if (t < 215) return 36;
    if (t < 240) return 37;
    if (t < 275) return 38;
    return 39;
}

// Parasite Lime's vine band: it opens into the growing pose and closes again.
int ParasiteIvyCell(uint32_t t) {
    if (t < 20) return 4 - static_cast<int>(t / 5);
    if (t < 170) return 0;
    if (t < 190) return 1 + static_cast<int>((t - 170) / 5);
    return 5;
}

}  // namespace

void Boss::Update() {
    Move();
    ++frame;  // unsigned: wraps cleanly after 2^32 frames
    // Only the damage rule sets the timer, to 240; the floor keeps even an
    // absurd value from running past the bottom of the range.
    if (changeTimer != 0 && changeTimer != std::numeric_limits<int32_t>::min()) --changeTimer;
}

void Boss::Move() {
    switch (type) {
        case 1: MoveLeraje(*this, frame); break;
        case 2: MoveBuer(); break;
        case 3: MoveLime(); break;
        case 4: MoveParasiteLime(); break;
        default: break;  // an unknown boss stays where it was made
    }
}

void Boss::MoveBuer() {
    const uint32_t f = frame;
    if (play::BuerBandOf(hp) == play::BuerBand::Wander) {
        if (f > 100) Wander(*this, f);
        return;
    }
    // The descent holds the frame at 15, so no sweep starts until it ends.
    if (y < 200) {
        y += 2;
        frame = 15;
    }
    const uint32_t t = frame % 600;
    if (t >= 16 && t <= 419) {
        x += wanderX;
        // Tested after the step and against x + 2r: with radius 75 it turns
        // at 350 and at 200.
        if (x <= 200 || x + 2 * r >= 500) wanderX = -wanderX;
    }
}

void Boss::MoveLime() {
    const uint32_t f = frame;
    if (play::LimeBandOf(hp) != play::LimeBand::Low) {
        if (attacking == 0) {
            if (y < 100) y += descentY;
            x += sweepX;
            if (x <= 100 || x + 2 * r >= 600) sweepX = -sweepX;
        }
        attacking = AttackPose(f);
        return;
    }
    if (moveState == 1) {
        // To the centre: down to y 300, then sideways to x 300, the frame
        // held at 0 all the while. The figure eight starts only there.
        if (y < 300) {
            y += descentY;
        } else if (x < 300) {
            x += 2;
        } else if (x > 300) {
            x -= 2;
        } else if (y == 300) {
            moveState = 2;
        }
        frame = 0;
        return;
    }
    // The figure eight: two squares of 45 steps a side, right and then left
    // of the start, then the boss stands for the second half of the cycle.
    const uint32_t t = f % 720;
    if (attacking == 0 && t < 360) {
        const int32_t d = loopStep;
        switch (t / 45) {
            case 0: x += d; break;
            case 1: y += d; break;
            case 2: x -= d; break;
            case 3: y -= d; break;
            case 4: x -= d; break;
            case 5: y += d; break;
            case 6: x += d; break;
            default: y -= d; break;
        }
    }
    if (t >= 360) attacking = 1;
    if (t == 719) attacking = 0;
}

void Boss::MoveParasiteLime() {
    switch (play::ParasiteBandOf(hp)) {
        case play::ParasiteBand::Arrows:
            if (y < 150) y += 2;
            Sway(*this);
            break;
        case play::ParasiteBand::Vine: {
            if (y < 160) {
                y += 2;
                frame = 20;
            }
            // The sway rests while the vine grows and for 16 frames after.
            const uint32_t t = frame % 250;
            if (t >= 16 && t <= 169) Sway(*this);
            break;
        }
        case play::ParasiteBand::Brood:
        case play::ParasiteBand::Meat: Sway(*this); break;
        case play::ParasiteBand::Last:
            if (changeTimer == 0) Wander(*this, frame);
            break;
    }
}

void Boss::Draw() {
    if (changeTimer != 0) {
        DrawChange();
        return;
    }
    switch (type) {
        case 1: DrawLeraje(); break;
        case 2: DrawBuer(); break;
        case 3: DrawLime(); break;
        case 4: DrawParasiteLime(); break;
        default: break;
    }
}

void Boss::DrawLeraje() {
    const int64_t cell = (frame % 60) / 12 + (attacking != 0 ? 5 : 0);
    DrawCell(img_boss_leraje, cell, int64_t{x} - r, int64_t{y} - 96);
}

void Boss::DrawBuer() {
    int64_t cell;
    if (play::BuerBandOf(hp) == play::BuerBand::Vine) {
        cell = BuerVineCell(frame % 600);
    } else if (animState == 1) {
        // The opening run follows the 220-frame cycle, not the time since
        // the band began, and skips cell 7; its last cell hands over to the
        // loop for good.
        const uint32_t t = frame % 220;
        if (t < 60) {
            cell = t / 10 + 1;
        } else if (t < 210) {
            cell = t / 10 + 2;
        } else {
            cell = 23;
            animState = 2;
        }
    } else {
        cell = 20 + (frame % 40) / 10;
    }
    DrawCell(img_boss_buer, cell, int64_t{x} - r, int64_t{y} - r);
}

void Boss::DrawLime() {
    int64_t cell;
    switch (play::LimeBandOf(hp)) {
        case play::LimeBand::High:
            cell = attacking != 0 ? 8 + (frame % 60) / 15 : (frame % 60) / 12;
            break;
        case play::LimeBand::Middle: cell = 24 + (frame % 48) / 12; break;
        default:
            cell = attacking != 0 ? LimePoseCell(frame % 360) : LimeLegCell(frame % 720);
            break;
    }
    DrawCell(img_boss_lime, cell, int64_t{x} - r, int64_t{y} - 60);
}

void Boss::DrawParasiteLime() {
    const int64_t left = int64_t{x} - r;
    const int64_t top = int64_t{y} - r;
    switch (play::ParasiteBandOf(hp)) {
        case play::ParasiteBand::Vine:
            DrawCell(img_boss_parasitelime_ivy, ParasiteIvyCell(frame % 250), left, top);
            break;
        case play::ParasiteBand::Last:
            // The small final form sits at a fixed offset, whatever the
            // radius still is.
            DrawCell(img_boss_parasitelime_ex2, (frame % 50) / 10, int64_t{x} - 60, int64_t{y} - 60);
            break;
        default: DrawCell(img_boss_parasitelime_stay, (frame % 60) / 10, left, top); break;
    }
}

void Boss::DrawChange() {
    const int64_t c = changeTimer;
    // 24 cells of ten frames each, counted down from 240; anything outside
    // that run holds the nearest end cell.
    int64_t cell = 23 - (c - 1) / 10;
    if (c <= 0) cell = 23;
    if (cell < 0) cell = 0;
    DrawCell(img_boss_parasitelime_change, cell, int64_t{x} - r, int64_t{y} - r);
    if ((c >= 221 && c <= 230) || (c >= 101 && c <= 110)) {
        sound::PlayIfIdle(sound::palime_broken);
    }
    // The body shrinks for the last ten frames; the first of them still
    // draws at the old radius.
    if (c <= 10) r = 60;
}
