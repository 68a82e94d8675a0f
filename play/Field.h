// The field owns every entity of a stage: the heroine and four queues of
// entities by value, in creation order. It is built once at start-up and
// never reset, so its frame count and the heroine's counters run on across
// stages and games.
#pragma once

#include <array>
#include <cstdint>
#include <deque>

#include "play/Boss.h"
#include "play/Bullet.h"
#include "play/Item.h"
#include "play/Player.h"
#include "play/Zako.h"

class Field {
public:
    // Appends at the back of its queue; every other field of the entity
    // takes its class default.
    void AddZako(int32_t x, int32_t y, int32_t hp, int32_t r, int32_t kind);
    void AddBullet(int32_t x, int32_t y, int32_t hp, int32_t r, int32_t kind, int32_t moveType,
                   double angle, uint8_t fromPlayer);
    void AddItem(int32_t x, int32_t y, int32_t value);
    void AddBoss(int32_t hp, int32_t r, int32_t type);

    // One frame: the heroine, Zakos, bullets, items and bosses in queue order,
    // then the shot, the volleys and the boss attacks, then the frame count.
    void Update();
    // Bullets, heroine, Zakos, items, bosses: later ones cover earlier ones.
    void Draw();

    void PlayerShoot();
    void ZakoFire();
    void BossAttacks();

    int32_t shotInterval = 15;
    // Volley intervals of the firing kinds, in the order ameba (1),
    // cholesterol (2), poisonous (3), virus (5), worm (6).
    std::array<int32_t, 5> fireInterval = {90, 70, 90, 60, 60};
    int32_t vineSegment = 0;
    int32_t vinePhase = 1;
    uint32_t frame = 0;  // field updates since start-up; never reset
    int32_t loopIndex = 0;
    Player player;
    // Declared in this order so that destruction releases bosses, items,
    // bullets and Zakos, in that order.
    std::deque<Zako> zakos;
    std::deque<Bullet> bullets;
    std::deque<Item> items;
    std::deque<Boss> bosses;
};
