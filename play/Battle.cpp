#include "play/Battle.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "play/Assets.h"

void Battle::Update() {
    field.Update();
    CheckZakoContact();
    CheckBulletContact();
    CheckBossContact();
    CheckShotsOnZakos();
    CheckShotsOnBosses();
    CollectItems();
    AttractItems();
    CullOffField();
    RemoveDead();
    RunHealthClock();
}

void Battle::AddScore(int64_t points) { score = play::AddSat(score, points); }

void Battle::DestroyZako(Zako& zako) {
    sound::PlayIfIdle(sound::enemy_broken);
    field.AddItem(zako.x, zako.y, zakoItemValue);
    effects.push_back(Effect{0, zako.x, zako.y, 1, 0});
    zako.dead = 1;
    AddScore(100);
}

// Passes walk by index, and an entity already flagged dead still touches,
// hurts and is hurt until the removal pass. The only dead-flag tests are the
// ones that let a Zako be destroyed once.

void Battle::CheckZakoContact() {
    Player& p = field.player;
    for (size_t i = 0; i < field.zakos.size(); ++i) {
        Zako& z = field.zakos[i];
        if (!play::Touches(z, p) || p.hitTimer != 0) continue;
        z.hp = play::AddSat(z.hp, -static_cast<int64_t>(p.bodyDamage));
        p.hitTimer = 80;
        if (z.hp < 1 && z.dead == 0) DestroyZako(z);
    }
}

void Battle::CheckBulletContact() {
    Player& p = field.player;
    for (size_t i = 0; i < field.bullets.size(); ++i) {
        Bullet& b = field.bullets[i];
        if (!play::Touches(b, p) || b.fromPlayer != 0 || p.hitTimer != 0) continue;
        p.hitTimer = 80;
        b.hp = play::AddSat(b.hp, -1);
        if (b.hp == 0) b.dead = 1;
    }
}

void Battle::CheckBossContact() {
    Player& p = field.player;
    if (field.bosses.empty()) return;
    if (play::Touches(field.bosses.front(), p) && p.hitTimer == 0) p.hitTimer = 80;
}

void Battle::CheckShotsOnZakos() {
    // Every Zako against every bullet: the hot loop of a crowded frame.
    // Destroying a Zako appends only to the items and effects, so walking
    // these two queues by iterator is safe here.
    const int32_t damage = field.player.shotDamage;
    for (Zako& z : field.zakos) {
        for (Bullet& b : field.bullets) {
            if (b.fromPlayer != 0 && play::Touches(z, b)) {
                z.hp = play::AddSat(z.hp, -static_cast<int64_t>(damage));
                b.dead = 1;
            }
            if (z.hp < 1 && z.dead == 0) DestroyZako(z);
        }
    }
}

void Battle::CheckShotsOnBosses() {
    const int32_t damage = field.player.shotDamage;
    for (size_t i = 0; i < field.bosses.size(); ++i) {
        Boss& boss = field.bosses[i];
        for (size_t j = 0; j < field.bullets.size(); ++j) {
            Bullet& b = field.bullets[j];
            if (b.fromPlayer == 0 || battleActive != 1 || !play::Touches(boss, b)) continue;
            b.dead = 1;
            // During the transformation shots are spent without effect.
            if (boss.changeTimer == 0) {
                boss.hp = play::AddSat(boss.hp, -static_cast<int64_t>(damage));
                play::IncSat(boss.hitCount);
            }
            if (boss.hitCount > 19) {
                if (boss.type == 4 && boss.firstForm == 1) {
                    sound::PlayIfIdle(sound::palime_damaged);
                } else if (boss.type == 3 || boss.type == 4) {
                    sound::PlayIfIdle(sound::lime_damaged);
                } else if (boss.type == 1 || boss.type == 2) {
                    sound::PlayIfIdle(sound::boss_damaged);
                }
                boss.hitCount = 0;
                AddScore(50);
                field.AddItem(boss.x, boss.y, 40);
            }
            if (boss.type == 4 && boss.hp < 1200 && boss.firstForm == 1) {
                boss.firstForm = 0;
                boss.changeTimer = 240;
            }
            if (boss.hp < 1) {
                boss.dead = 1;
                battleActive = 0;
                AddScore(1000 * static_cast<int64_t>(boss.type));
                // Any type other than the two big ones gets the middle
                // explosion, so the stage never waits on an effect that
                // cannot finish.
                const int32_t kind = (boss.type == 3 || boss.type == 4) ? 3 : 2;
                effects.push_back(Effect{0, boss.x, boss.y, kind, 0});
                transition = 1;
            }
        }
    }
}

void Battle::CollectItems() {
    const Player& p = field.player;
    for (size_t i = 0; i < field.items.size(); ++i) {
        Item& item = field.items[i];
        if (!play::Touches(item, p)) continue;
        sound::PlayIfIdle(sound::heal);
        AddScore(100);
        health = std::min(play::AddSat(health, item.hp), 130);
        item.dead = 1;
    }
}

void Battle::AttractItems() {
    const Player& p = field.player;
    for (size_t i = 0; i < field.items.size(); ++i) {
        Item& item = field.items[i];
        const uint64_t d2 = play::DistanceSquared(p.x, p.y, item.x, item.y);
        if (std::sqrt(static_cast<double>(d2)) < 80.0) {
            const double dx = static_cast<double>(static_cast<int64_t>(p.x) - item.x);
            const double dy = static_cast<double>(static_cast<int64_t>(p.y) - item.y);
            item.speed = 4;
            item.angle = std::atan2(dx, dy);
        }
    }
}

// Only bullets are culled on every side; Zakos and items leaving by the top
// or the sides stay until the field is cleared.
void Battle::CullOffField() {
    for (Zako& z : field.zakos) {
        if (z.y > 600 + static_cast<int64_t>(z.r)) z.dead = 1;
    }
    for (Bullet& b : field.bullets) {
        const int64_t x = b.x;
        const int64_t y = b.y;
        const int64_t r = b.r;
        if (y > 600 + r || y + r < 0 || x < 50 + r || x + r > 550) b.dead = 1;
    }
    for (Item& item : field.items) {
        if (item.y > 600 + static_cast<int64_t>(item.r)) item.dead = 1;
    }
}

void Battle::RemoveDead() {
    // Each is one stable compaction followed by erasing the tail.
    const auto dead = [](const object& e) { return e.dead != 0; };
    std::erase_if(field.zakos, dead);
    std::erase_if(field.bullets, dead);
    std::erase_if(field.items, dead);
    std::erase_if(field.bosses, dead);
    std::erase_if(effects, [](const Effect& e) { return e.done != 0; });
}

// Health drains by one on every 12th update while the battle is active. The
// tick counts every update, active or not, and is never reset, so the drain's
// phase carries over across warnings, stages and games.
void Battle::RunHealthClock() {
    if (healthTick % 12 == 0 && health != 0 && battleActive == 1) --health;
    ++healthTick;
}

void Battle::Draw() {
    field.Draw();
    for (size_t i = 0; i < effects.size(); ++i) {
        Effect& e = effects[i];
        switch (e.kind) {
            case 1: e.DrawSmall(play::Offset(e.x, 50), play::Offset(e.y, 50)); break;
            case 2: e.DrawMiddle(play::Offset(e.x, 150), play::Offset(e.y, 150)); break;
            case 3: e.DrawBig(play::Offset(e.x, 200), play::Offset(e.y, 200)); break;
            default: break;
        }
        play::IncSat(e.frame);
    }
}
