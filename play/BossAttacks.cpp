// What the bosses fire, call in and clear, once a frame after every entity
// has moved. Each rule reads the boss's frame as this frame's update left it,
// so a rule at frame mod 420 = 350 fires in the frame whose movement saw 349.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "play/BossBands.h"
#include "play/Field.h"

namespace {

// One bullet of a fixed volley, placed relative to the boss centre. Angles
// of the arrows and meat balls are degrees; the bullet converts them.
struct Shot {
    int32_t dx, dy, hp, r, kind, moveType;
    double angle;
};

// One small enemy called in, relative to the boss centre; all have 1 hp.
struct Caller {
    int32_t dx, dy, r, kind;
};

// The shape of a vine: five branches, each a chain of segments sent out
// from the boss centre, one per growth step.
struct Vine {
    int32_t radius;
    double angles[5];     // radians: down, then the inner pair, then the outer pair
    int32_t kinds[5];     // kind of a branch's first segment; later ones count down
    int32_t freezeLine;   // once anything lies below it, new segments stay put
};

constexpr Shot kLerajeArrows[] = {
    {-40, 80, 1, 12, 10, 1, -30.0},
    {0, 80, 1, 12, 11, 1, 0.0},
    {40, 80, 1, 12, 12, 1, 30.0},
};

constexpr Shot kLargeArrows[] = {
    {-40, 80, 1, 25, 100, 1, -20.0}, {0, 80, 1, 25, 101, 1, 0.0}, {40, 80, 1, 25, 102, 1, 20.0},
    {-80, 80, 1, 25, 103, 1, -40.0}, {80, 80, 1, 25, 104, 1, 40.0},
};

constexpr Shot kMeatBalls[] = {
    {0, 80, 1, 50, 105, 1, -45.0},
    {0, 80, 1, 50, 105, 1, 0.0},
    {0, 80, 1, 50, 105, 1, 45.0},
};

constexpr Caller kLimeCallers[] = {{0, 0, 30, 1}, {0, 0, 35, 2}, {0, 0, 50, 6}};

constexpr Caller kBuerCallers[] = {{0, 0, 25, 4}, {0, 0, 25, 4}, {0, 0, 25, 4}, {0, 0, 25, 4}, {0, 0, 25, 4}};

constexpr Caller kParasiteBrood[] = {
    {50, 50, 30, 1}, {50, -50, 35, 2}, {-50, 0, 40, 3}, {-50, 50, 25, 4}, {-50, -50, 45, 5}, {50, 0, 50, 6},
};

constexpr Vine kBuerVine = {
    15,
    {0.0, -0.5235987755982988, 0.5235987755982988, -1.3089969389957472, 1.3089969389957472},
    {215, 315, 415, 515, 615},
    600,
};

constexpr Vine kParasiteVine = {
    20,
    {0.0, -0.5235987755982988, 0.5235987755982988, -1.0471975511965976, 1.0471975511965976},
    {1011, 1111, 1211, 1311, 1411},
    560,
};

bool IsOneOf(uint32_t value, std::initializer_list<uint32_t> set) {
    for (uint32_t v : set)
        if (value == v) return true;
    return false;
}

int32_t Offset(int32_t base, int32_t d) { return play::AddSat(base, d); }

template <std::size_t N>
void Fire(Field& field, const Boss& boss, const Shot (&volley)[N]) {
    for (const Shot& s : volley)
        field.AddBullet(Offset(boss.x, s.dx), Offset(boss.y, s.dy), s.hp, s.r, s.kind, s.moveType, s.angle, 0);
}

template <std::size_t N>
void CallIn(Field& field, const Boss& boss, const Caller (&callers)[N]) {
    for (const Caller& c : callers) field.AddZako(Offset(boss.x, c.dx), Offset(boss.y, c.dy), 1, c.r, c.kind);
}

// A ball of 100 hp aimed at the heroine from the boss centre, in radians.
void FireAimedBall(Field& field, const Boss& boss) {
    const double dx = static_cast<double>(int64_t{field.player.x} - boss.x);
    const double dy = static_cast<double>(int64_t{field.player.y} - boss.y);
    field.AddBullet(boss.x, boss.y, 100, 25, 13, 1, std::atan2(dx, dy), 0);
}

// One growth step: five new segments at the boss centre, then the freeze
// test, made anew each step over the whole queue.
void GrowVine(Field& field, const Boss& boss, const Vine& vine) {
    const int32_t s = field.vineSegment;
    for (int i = 0; i < 5; ++i)
        field.AddBullet(boss.x, boss.y, 100, vine.radius, play::AddSat(vine.kinds[i], -int64_t{s}), 3,
                        vine.angles[i], 0);
    play::IncSat(field.vineSegment);
    for (std::size_t i = 0; i < field.bullets.size(); ++i) {
        if (field.bullets[i].y > vine.freezeLine) {
            for (Bullet& b : field.bullets) b.speedInt = 0;
            break;
        }
    }
}

// Turns every segment back towards the boss and removes what has passed
// above its centre: enemy bullets always, the heroine's shots only when
// asked.
void TurnBack(Field& field, const Boss& boss, bool shotsToo) {
    for (Bullet& b : field.bullets) {
        b.speedInt = -15;
        if ((b.fromPlayer == 0 || shotsToo) && b.y < boss.y) b.dead = 1;
    }
}

// The vine cycle of a band: it grows in the last part of each period and
// draws back for the rest, acting on odd frames only.
void RunVineCycle(Field& field, const Boss& boss, const Vine& vine, uint32_t period, uint32_t growFrom,
                  bool shotsToo) {
    const uint32_t f = boss.frame;
    field.vinePhase = f % period >= growFrom ? 1 : 2;
    if (f % 2 == 0) return;
    if (field.vinePhase == 1) {
        GrowVine(field, boss, vine);
    } else {
        field.vineSegment = 0;
        TurnBack(field, boss, shotsToo);
    }
}

void LerajeAttacks(Field& field, const Boss& boss) {
    const uint32_t t = boss.frame % 420;
    if (t == 350 || t == 410) Fire(field, boss, kLerajeArrows);
}

void BuerAttacks(Field& field, const Boss& boss) {
    if (play::BuerBandOf(boss.hp) == play::BuerBand::Vine) {
        RunVineCycle(field, boss, kBuerVine, 600, 420, false);
        return;
    }
    TurnBack(field, boss, false);
    if (boss.frame % 300 == 250) CallIn(field, boss, kBuerCallers);
}

void LimeAttacks(Field& field, const Boss& boss) {
    const uint32_t f = boss.frame;
    switch (play::LimeBandOf(boss.hp)) {
        case play::LimeBand::High:
            if (f % 420 == 350) CallIn(field, boss, kLimeCallers);
            return;
        case play::LimeBand::Middle:
            if (f % 48 == 0) FireAimedBall(field, boss);
            return;
        case play::LimeBand::Low: break;
    }
    if (boss.attacking == 0) {
        // Once a cycle the whole field is swept clean, the heroine's shots too.
        if (f % 360 == 240)
            for (Bullet& b : field.bullets) b.dead = 1;
        return;
    }
    if (f % 360 == 240) field.AddBullet(boss.x, boss.y, 100, 0, 14, 4, 0.0, 0);  // the shadow
    if (f % 720 > 600) {
        // Seven invisible rays all round; once any bullet is past y 550 the
        // rays stop where they are.
        for (int i = 0; i < 7; ++i) field.AddBullet(boss.x, boss.y, 1, 25, 0, 5, i * 60 - 180.0, 0);
        for (std::size_t i = 0; i < field.bullets.size(); ++i) {
            if (field.bullets[i].y > 550) {
                for (Bullet& b : field.bullets) b.speed = 0.0;
                break;
            }
        }
    }
}

void ParasiteLimeAttacks(Field& field, const Boss& boss) {
    const uint32_t f = boss.frame;
    switch (play::ParasiteBandOf(boss.hp)) {
        case play::ParasiteBand::Arrows:
            if (IsOneOf(f % 360, {50, 110, 170, 230, 290})) Fire(field, boss, kLargeArrows);
            break;
        case play::ParasiteBand::Vine: RunVineCycle(field, boss, kParasiteVine, 250, 170, true); break;
        case play::ParasiteBand::Brood:
            TurnBack(field, boss, false);
            if (f % 420 == 350) CallIn(field, boss, kParasiteBrood);
            break;
        case play::ParasiteBand::Meat:
            if (IsOneOf(f % 360, {50, 110, 170, 230, 290})) Fire(field, boss, kMeatBalls);
            break;
        case play::ParasiteBand::Last:
            // Fired during the transformation too.
            if (IsOneOf(f % 360, {50, 150, 250})) {
                Fire(field, boss, kMeatBalls);
                FireAimedBall(field, boss);
            }
            break;
    }
}

}  // namespace

void Field::BossAttacks() {
    // Attacks append bullets and Zakos, never bosses, so the walk is stable.
    for (std::size_t i = 0; i < bosses.size(); ++i) {
        const Boss& boss = bosses[i];
        switch (boss.type) {
            case 1: LerajeAttacks(*this, boss); break;
            case 2: BuerAttacks(*this, boss); break;
            case 3: LimeAttacks(*this, boss); break;
            case 4: ParasiteLimeAttacks(*this, boss); break;
            default: break;
        }
    }
}
