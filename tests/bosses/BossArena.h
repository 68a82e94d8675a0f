// A field with one boss on it, as the stage brings it on, for the boss
// tests: every boss cell and boss sound gets a handle of its own so that a
// recorded kit call tells exactly which cell or sound it was.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Headless.h"
#include "play/Battle.h"
#include "play/Field.h"
#include "tests/support/HeadlessKit.h"
#include "tests/support/Recording.h"

namespace bosstest {

// Handle bases of the boss image tables (cell c of a table is base + c).
constexpr int kLeraje = 1000;
constexpr int kBuer = 2000;
constexpr int kLime = 3000;
constexpr int kStay = 4000;
constexpr int kIvy = 4100;
constexpr int kChange = 4200;
constexpr int kEx2 = 4300;

// Sounds the bosses and their damage rule play.
constexpr int kPalimeBroken = 9001;
constexpr int kPalimeDamaged = 9002;
constexpr int kLimeDamaged = 9003;
constexpr int kBossDamaged = 9004;

void GiveHandles();

// True once the headless kit is up (brought up once for the whole program),
// so the heroine's key reads and real sounds work.
using testsupport::KitUp;

// The game-facing kit calls named op that f makes, in order.
using testsupport::Record;

// A bullet or Zako as the tests compare them.
struct ShotRecord {
    int32_t x, y, hp, r, kind, moveType;
    double angle;
    int fromPlayer;
    bool operator==(const ShotRecord&) const = default;
};
struct CallerRecord {
    int32_t x, y, hp, r, kind;
    bool operator==(const CallerRecord&) const = default;
};
ShotRecord Describe(const Bullet& b);
CallerRecord Describe(const Zako& z);
// count bullets of the queue from index from on; every Zako of the queue.
std::vector<ShotRecord> Shots(const Field& f, size_t from, size_t count);
std::vector<CallerRecord> Callers(const Field& f);

// The extremes of the boss's centre over a run of frames.
struct Extent {
    int loX, hiX, loY, hiY;
};

// A fresh generator and the boss handles given, then the heroine at her
// stage start point and the boss added to the field.
void BringOnBoss(Field& field, int32_t hp, int32_t r, int32_t type);

class Arena {
public:
    // A fresh field and a fresh generator; the heroine at her stage start
    // point, no key held, then AddBoss.
    Arena(int32_t hp, int32_t r, int32_t type);

    Field& field() { return *field_; }
    Boss& boss() { return field_->bosses.front(); }

    // Whole field frames as the battle runs them, followed by the removal of
    // dead bullets and Zakos (no contacts, no culling).
    void Step(int frames = 1);
    // Steps until the boss's frame, as the attack rules see it, is f.
    void StepTo(uint32_t f);
    // Steps the frames and returns where the boss's centre went; with
    // clearing, what it fires and calls in is taken off after each frame.
    Extent Track(int frames, bool clearing = false);

    // The DrawImageAt calls of one Boss::Draw: {x, y, image} each.
    std::vector<std::vector<int64_t>> Draw();

private:
    std::unique_ptr<Field> field_;
};

// The image a single Boss::Draw put down, with its corner; image -1 when it
// drew nothing, -2 when it drew more than once.
struct Drawn {
    int64_t x, y, image;
    bool operator==(const Drawn&) const = default;
};
Drawn DrawOnce(Arena& arena);
void PrintTo(const Drawn& d, std::ostream* os);
void PrintTo(const ShotRecord& s, std::ostream* os);
void PrintTo(const CallerRecord& c, std::ostream* os);

}  // namespace bosstest
