/*
 * Runs the same scripted 3000-frame battle twice and requires the two runs to match frame by
 * frame. After each Update a hash of the field, effects, health and score is stored, and the kit
 * calls of each Draw are hashed as well, so a mismatch points to the first frame where state or
 * drawing split. Play resets the shared random generator first, and the keys, Zako releases and
 * health refills all follow fixed arithmetic on the frame number.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/Kit.h"
#include "play/Battle.h"
#include "play/Random.h"
#include "tests/play/PlayKit.h"

namespace {

// Folds values into one 64-bit number: each byte is XORed in, lowest byte first, and then
// multiplied by a fixed prime.
struct Hasher {
    uint64_t h = 1469598103934665603ull;
    void Add(int64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= static_cast<uint8_t>(v >> (8 * i));
            h *= 1099511628211ull;
        }
    }
    // A double is hashed by its bit pattern, so even a last-bit difference in an angle changes the
    // hash.
    void Add(double d) {
        int64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        Add(bits);
    }
    // Only the base fields shared by every entity go in here. Callers add the fields of each kind
    // themselves.
    void Add(const object& o) {
        Add(int64_t{o.x});
        Add(int64_t{o.y});
        Add(int64_t{o.hp});
        Add(int64_t{o.r});
        Add(int64_t{o.dead});
    }
};

// The order of entities in each list is part of the hash, so a run that added or removed entities
// in a different order would not match.
uint64_t StateHash(const Battle& b) {
    Hasher h;
    const Field& f = b.field;
    h.Add(f.player);
    h.Add(int64_t{f.player.hitTimer});
    h.Add(int64_t{f.player.shotCooldown});
    for (const Zako& z : f.zakos) {
        h.Add(z);
        h.Add(int64_t{z.frame});
        h.Add(int64_t{z.vx});
        h.Add(int64_t{z.bounceVy});
        h.Add(int64_t{z.wanderVx});
        h.Add(int64_t{z.wanderVy});
    }
    for (const Bullet& bl : f.bullets) {
        h.Add(bl);
        h.Add(bl.angle);
        h.Add(int64_t{bl.kind});
        h.Add(int64_t{bl.frame});
    }
    for (const Item& i : f.items) {
        h.Add(i);
        h.Add(i.angle);
        h.Add(int64_t{i.speed});
    }
    // Frame and kind are packed into one value. This stays distinct as long as kind is below 1000.
    for (const Effect& e : b.effects) h.Add(int64_t{e.frame} * 1000 + e.kind);
    h.Add(int64_t{b.health});
    h.Add(int64_t{b.score});
    return h.h;
}

uint64_t CallsHash(const std::vector<headless::KitCall>& calls) {
    Hasher h;
    for (const auto& c : calls) {
        for (char ch : c.op) h.Add(int64_t{ch});
        for (int64_t a : c.args) h.Add(a);
        for (double d : c.reals) h.Add(d);
    }
    return h.h;
}

// Builds the scripted keys for a frame. For frame 0 that is LEFT, LEFT again and Z. For frame 180
// it is only LEFT, because 180/23 % 3 is 1 and 180 % 200 is not below 170.
std::vector<uint8_t> KeysOfFrame(int frame) {
    static const uint8_t moves[] = {KEY_LEFT, KEY_UP, KEY_RIGHT, KEY_DOWN, KEY_LEFT, KEY_RIGHT};
    std::vector<uint8_t> keys;
    keys.push_back(moves[(frame / 37) % 6]);
    if ((frame / 23) % 3 == 0) keys.push_back(moves[(frame / 11) % 6]);
    if (frame % 200 < 170) keys.push_back(KEY_Z);
    return keys;
}

struct BattleRun {
    std::vector<uint64_t> states;
    std::vector<uint64_t> frames;
    int score = 0;
    int destroyed = 0;
};

// A fresh record tree and a fresh generator, then 3000 frames of a battle
// with every Zako kind released on a fixed schedule and scripted keys.
BattleRun Play() {
    play::ResetRandomForTest();
    auto battle = std::make_unique<Battle>();
    battle->transition = 0;
    battle->field.player.x = 300;
    battle->field.player.y = 500;
    battle->field.player.r = 17;
    BattleRun run;
    for (int frame = 0; frame < 3000; ++frame) {
        const auto keys = KeysOfFrame(frame);
        // The keys are set before Update, so the battle reads this frame's keys.
        headless::SetKeyScript({keys}, false);
        // Health is topped up every 1000 frames so the heroine lives long enough to cover the
        // whole run.
        if (frame % 1000 == 0) battle->health = 130;
        // Every 25 frames a Zako is released at an x from 90 to 509, and the kinds cycle through 1
        // to 6.
        if (frame % 25 == 0) {
            const int kind = (frame / 25) % 6 + 1;
            battle->field.AddZako(90 + (frame * 37) % 420, 0, 15, 20, kind);
        }
        battle->zakoItemValue = 15;
        battle->battleActive = 1;
        // Once health reaches 0 the battle is neither updated nor drawn, but hashes are still
        // recorded so both runs stay the same length.
        if (battle->health != 0) battle->Update();
        run.states.push_back(StateHash(*battle));
        auto calls = playtest::Record([&] {
            if (battle->health != 0) battle->Draw();
        });
        run.frames.push_back(CallsHash(calls));
        // A kind 1 effect at frame 1 was drawn once, in this frame's Draw, so each blast is
        // counted once.
        for (const Effect& e : battle->effects)
            if (e.frame == 1 && e.kind == 1) ++run.destroyed;
    }
    run.score = battle->score;
    headless::HoldKeys({});
    return run;
}

size_t FirstDifference(const std::vector<uint64_t>& a, const std::vector<uint64_t>& b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i]) return i;
    // SIZE_MAX means the two runs agree everywhere. If one run is only a prefix of the other, the
    // shorter length is returned.
    return a.size() == b.size() ? SIZE_MAX : std::min(a.size(), b.size());
}

}  // namespace

TEST(Determinism, ThreeThousandFrameBattleRepeatsStateAndDrawingExactly) {
    if (!playtest::StartKit()) GTEST_SKIP() << "the headless kit did not start";
    const BattleRun first = Play();
    const BattleRun second = Play();
    playtest::StopKit();
    // Without real fighting, matching hashes would prove little, so destroyed Zakos and score must
    // both show up.
    EXPECT_GT(first.destroyed, 3) << "the run should see real fighting";
    EXPECT_GT(first.score, 0);
    EXPECT_EQ(FirstDifference(first.states, second.states), SIZE_MAX);
    EXPECT_EQ(FirstDifference(first.frames, second.frames), SIZE_MAX);
    EXPECT_EQ(first.score, second.score);
}
