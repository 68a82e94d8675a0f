#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <memory>

#include "platform/Kit.h"
#include "play/Battle.h"
#include "tests/bosses/BossArena.h"

using namespace bosstest;

namespace {

struct FightResult {
    bool won = false;
    int frames = 0;
    int hits = 0;          // shots that took hit points off the boss
    int32_t health = 0;    // at the end
    int32_t lowestHealth = 130;
    int32_t score = 0;
    int32_t bossX = 0, bossY = 0;
    uint32_t bossFrame = 0;
    size_t bullets = 0, zakos = 0, items = 0;
    bool operator==(const FightResult&) const = default;
};

// The scripted heroine. Each frame she weighs the nine ways of holding the
// arrow keys over the next frames: the enemy bullets near her are moved
// ahead by their own update, the small enemies are taken to drift up to
// three pixels a frame, and the boss stands. She takes the way that keeps
// her untouched longest and then ends nearest her post: her shot under the
// boss's centre, low in the field. Z is always held.
class Heroine {
public:
    void Choose(const Field& field, int32_t health) {
        const Player& p = field.player;
        const Boss& boss = field.bosses.front();
        const int targetX = Post(field, health);
        const int targetY = 560;
        // Where the nearby bullets will be, frame by frame.
        ahead_.clear();
        for (const Bullet& b : field.bullets) {
            if (b.fromPlayer != 0) continue;
            const int64_t reach = int64_t{p.r} + b.r + 16 * (kLook + 1) + 8;
            if (play::DistanceSquared(p.x, p.y, b.x, b.y) > static_cast<uint64_t>(reach * reach)) continue;
            Bullet copy = b;
            for (int t = 0; t < kLook; ++t) {
                copy.Update();
                ahead_.push_back({t, copy.x, copy.y, copy.r});
            }
        }
        for (const Zako& z : field.zakos)
            for (int t = 0; t < kLook; ++t) ahead_.push_back({t, z.x, z.y, z.r + 3 * (t + 1)});
        for (int t = 0; t < kLook; ++t) ahead_.push_back({t, boss.x, boss.y, boss.r});

        int64_t best = INT64_MAX;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                int x = p.x, y = p.y, clear = kLook;
                for (int t = 0; t < kLook && clear == kLook; ++t) {
                    if (p.hitTimer - t < 40) {
                        if (dy < 0 && y >= 25) y -= 3;
                        if (dy > 0 && y <= 575) y += 3;
                        if (dx < 0 && x >= 75) x -= 3;
                        if (dx > 0 && x <= 525) x += 3;
                    }
                    for (const Spot& s : ahead_) {
                        if (s.t != t) continue;
                        const int64_t sum = int64_t{p.r} + s.r + 2;
                        if (play::DistanceSquared(x, y, s.x, s.y) < static_cast<uint64_t>(sum * sum)) {
                            clear = t;
                            break;
                        }
                    }
                }
                const int64_t cost = int64_t{kLook - clear} * 100000 + std::abs(x - targetX) * 4 + std::abs(y - targetY);
                if (cost < best) {
                    best = cost;
                    dx_ = dx;
                    dy_ = dy;
                }
            }
        }
    }

    void Hold() const {
        const uint8_t h = dx_ < 0 ? KEY_LEFT : dx_ > 0 ? KEY_RIGHT : 0;
        const uint8_t v = dy_ < 0 ? KEY_UP : dy_ > 0 ? KEY_DOWN : 0;
        if (h && v)
            headless::HoldKeys({KEY_Z, h, v});
        else if (h || v)
            headless::HoldKeys({KEY_Z, static_cast<uint8_t>(h | v)});
        else
            headless::HoldKeys({KEY_Z});
    }

private:
    // Where she wants to stand: under the health item that will land next
    // when she needs it, else where a shot fired now meets the boss. The
    // boss's path is found by moving a copy of it, up to the next frame on
    // which it would draw a random heading (a guess must not take numbers
    // from the game's generator); from there it is taken to stand.
    static int Post(const Field& field, int32_t health) {
        const Player& p = field.player;
        if (health < 100) {
            const Item* next = nullptr;
            for (const Item& item : field.items) {
                const int rise = p.y - item.y;
                if (rise < -10 || rise > 420) continue;
                if (std::abs(item.x - p.x) / 3 > rise / 2 + 8) continue;  // out of reach
                if (!next || item.y > next->y) next = &item;
            }
            if (next) return next->x;
        }
        Boss ahead = field.bosses.front();
        int shotY = p.y - 25;
        for (int t = 0; t < 90 && shotY > ahead.y + ahead.r / 2; ++t) {
            if (!DrawsHeading(ahead)) ahead.Update();
            shotY -= 8;
        }
        return ahead.x + 10;  // the shot leaves 10 pixels left of her centre
    }

    static bool DrawsHeading(const Boss& b) {
        if (b.frame % 90 != 0) return false;
        if (b.type == 2) return b.hp <= 350 && b.frame > 100;
        return b.type == 4 && b.hp <= 1200 && b.changeTimer == 0;
    }

    static constexpr int kLook = 24;
    struct Spot {
        int t;
        int32_t x, y, r;
    };
    std::vector<Spot> ahead_;
    int dx_ = 0, dy_ = 0;
};

// One fight from a fresh record tree and a fresh generator, with the battle
// active as the stage controller keeps it while a boss fights and the boss
// drawn every frame as the game does, until the boss falls, her health runs out or
// the frame limit.
FightResult Fight(int32_t hp, int32_t r, int32_t type, int limit) {
    auto battle = std::make_unique<Battle>();
    battle->transition = 0;
    Field& field = battle->field;
    BringOnBoss(field, hp, r, type);
    Heroine heroine;
    FightResult out;
    while (out.frames < limit && battle->health != 0 && !battle->transition) {
        heroine.Choose(field, battle->health);
        heroine.Hold();
        const int32_t before = field.bosses.front().hp;
        battle->battleActive = 1;
        battle->Update();
        // The drawing shrinks Parasite Lime at the end of its change.
        if (!field.bosses.empty()) field.bosses.front().Draw();
        ++out.frames;
        if (!field.bosses.empty()) {
            const Boss& b = field.bosses.front();
            out.hits += (before - b.hp) / 5;
            out.bossX = b.x;
            out.bossY = b.y;
            out.bossFrame = b.frame;
        } else {
            out.hits += before > 0 ? (before + 4) / 5 : 0;
        }
        out.lowestHealth = std::min(out.lowestHealth, battle->health);
    }
    headless::HoldKeys({});
    out.won = battle->transition != 0;
    out.health = battle->health;
    out.score = battle->score;
    out.bullets = field.bullets.size();
    out.zakos = field.zakos.size();
    out.items = field.items.size();
    return out;
}

struct FightCase {
    const char* name;
    int32_t hp, r, type;
};

}  // namespace

TEST(BossFight, EachBossFallsToTheStraightShotAndTheFightRepeatsExactly) {
    if (!KitUp()) GTEST_SKIP() << "the scripted heroine needs the headless kit";
    const FightCase cases[] = {
        {"Leraje", 300, 48, 1}, {"Buer", 1000, 75, 2}, {"Lime", 2000, 75, 3}, {"Parasite Lime", 4000, 150, 4},
    };
    for (const FightCase& c : cases) {
        const FightResult first = Fight(c.hp, c.r, c.type, 40000);
        const FightResult second = Fight(c.hp, c.r, c.type, 40000);
        std::printf("%s: won %d in %d frames, %d hits, health %d (lowest %d), score %d\n", c.name, first.won,
                    first.frames, first.hits, first.health, first.lowestHealth, first.score);
        EXPECT_TRUE(first.won) << c.name;
        EXPECT_EQ(first, second) << c.name;
    }
}
