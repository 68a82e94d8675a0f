/*
 * Sets up one boss on a field for the boss tests. A global test environment keeps the headless kit
 * up for the whole program; GiveHandles numbers each boss image table from its own base and gives
 * each boss sound a fixed handle, and BringOnBoss resets the generator and places the heroine
 * before AddBoss. Arena owns a heap field, steps it frame by frame while dropping dead bullets and
 * Zakos, and records what Boss::Draw puts down. Describe, Shots and Callers turn bullets and Zakos
 * into comparable records, and the PrintTo overloads let failing expectations show them.
 */
#include "tests/bosses/BossArena.h"

#include <algorithm>

#include "play/Assets.h"
#include "play/Random.h"
#include <gtest/gtest.h>

#include "tests/support/HeadlessKit.h"
#include "tests/support/Handles.h"

namespace bosstest {

namespace {

// The kit stays up for the whole program.
class HeadlessKit : public ::testing::Environment {
public:
    // Runs once before the first test and once after the last, so every test sees the same running
    // kit.
    void SetUp() override { testsupport::StartKit(); }
    void TearDown() override { testsupport::StopKit(); }
};

// Registration happens during static initialisation, before any test runs; the test framework owns
// the environment from then on.
[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new HeadlessKit);

}  // namespace

void GiveHandles() {
    testsupport::NumberCells(img_boss_leraje, kLeraje);
    testsupport::NumberCells(img_boss_buer, kBuer);
    testsupport::NumberCells(img_boss_lime, kLime);
    testsupport::NumberCells(img_boss_parasitelime_stay, kStay);
    testsupport::NumberCells(img_boss_parasitelime_ivy, kIvy);
    testsupport::NumberCells(img_boss_parasitelime_change, kChange);
    testsupport::NumberCells(img_boss_parasitelime_ex2, kEx2);
    sound::palime_broken = kPalimeBroken;
    sound::palime_damaged = kPalimeDamaged;
    sound::lime_damaged = kLimeDamaged;
    sound::boss_damaged = kBossDamaged;
}

ShotRecord Describe(const Bullet& b) {
    return {b.x, b.y, b.hp, b.r, b.kind, b.moveType, b.angle, b.fromPlayer};
}

CallerRecord Describe(const Zako& z) { return {z.x, z.y, z.hp, z.r, z.kind}; }

std::vector<ShotRecord> Shots(const Field& f, size_t from, size_t count) {
    std::vector<ShotRecord> out;
    // The loop also stops at the end of the queue, so a count reaching past it yields fewer
    // records rather than reading out of range.
    for (size_t i = from; i < from + count && i < f.bullets.size(); ++i) out.push_back(Describe(f.bullets[i]));
    return out;
}

std::vector<CallerRecord> Callers(const Field& f) {
    std::vector<CallerRecord> out;
    for (const Zako& z : f.zakos) out.push_back(Describe(z));
    return out;
}

void BringOnBoss(Field& field, int32_t hp, int32_t r, int32_t type) {
    GiveHandles();
    // The generator is reset after the handles are given and before AddBoss, so every boss starts
    // from the same random sequence.
    play::ResetRandomForTest();
    field.player.x = 300;
    field.player.y = 500;
    field.player.r = 17;
    field.AddBoss(hp, r, type);
}

Arena::Arena(int32_t hp, int32_t r, int32_t type) : field_(std::make_unique<Field>()) {
    // No key is held, so the heroine stays at her start point while the boss is stepped.
    headless::HoldKeys({});
    BringOnBoss(*field_, hp, r, type);
}

void Arena::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        field_->Update();
        // Only dead objects are removed after each Update; contacts and culling are left to the
        // tests that want them.
        const auto dead = [](const object& e) { return e.dead != 0; };
        std::erase_if(field_->bullets, dead);
        std::erase_if(field_->zakos, dead);
    }
}

void Arena::StepTo(uint32_t f) {
    while (boss().frame != f) Step();
}

Extent Arena::Track(int frames, bool clearing) {
    // The extent starts at the boss's current centre, so a run of zero frames returns just that
    // point.
    Extent e{boss().x, boss().x, boss().y, boss().y};
    for (int i = 0; i < frames; ++i) {
        Step();
        e.loX = std::min(e.loX, boss().x);
        e.hiX = std::max(e.hiX, boss().x);
        e.loY = std::min(e.loY, boss().y);
        e.hiY = std::max(e.hiY, boss().y);
        if (clearing) {
            field_->bullets.clear();
            field_->zakos.clear();
        }
    }
    return e;
}

std::vector<std::vector<int64_t>> Arena::Draw() {
    std::vector<std::vector<int64_t>> out;
    // Each recorded DrawImageAt call keeps its first three arguments: x, y and the image handle.
    for (const auto& c : Record([&] { boss().Draw(); }, "DrawImageAt"))
        out.push_back({c.args.at(0), c.args.at(1), c.args.at(2)});
    return out;
}

Drawn DrawOnce(Arena& arena) {
    const auto calls = arena.Draw();
    // Marker images -1 and -2 lie below every handle GiveHandles assigns, so they cannot be
    // mistaken for a real cell.
    if (calls.empty()) return {0, 0, -1};
    if (calls.size() > 1) return {0, 0, -2};
    return {calls[0][0], calls[0][1], calls[0][2]};
}

void PrintTo(const Drawn& d, std::ostream* os) {
    *os << "image " << d.image << " at (" << d.x << ", " << d.y << ")";
}

void PrintTo(const CallerRecord& c, std::ostream* os) {
    *os << "(" << c.x << ", " << c.y << ") hp " << c.hp << " r " << c.r << " kind " << c.kind;
}

void PrintTo(const ShotRecord& s, std::ostream* os) {
    *os << "(" << s.x << ", " << s.y << ") hp " << s.hp << " r " << s.r << " kind " << s.kind << " move "
        << s.moveType << " angle " << s.angle << " from player " << s.fromPlayer;
}

}  // namespace bosstest
