#include "play/Field.h"

void Field::AddZako(int32_t x, int32_t y, int32_t hp, int32_t r, int32_t kind) {
    Zako z;
    z.x = x;
    z.y = y;
    z.hp = hp;
    z.r = r;
    z.kind = kind;
    zakos.push_back(z);
}

void Field::AddBullet(int32_t x, int32_t y, int32_t hp, int32_t r, int32_t kind, int32_t moveType,
                      double angle, uint8_t fromPlayer) {
    Bullet b;
    b.x = x;
    b.y = y;
    b.hp = hp;
    b.r = r;
    b.kind = kind;
    b.moveType = moveType;
    b.angle = angle;
    b.fromPlayer = fromPlayer;
    bullets.push_back(b);
}

void Field::AddItem(int32_t x, int32_t y, int32_t value) {
    Item item;
    item.x = x;
    item.y = y;
    item.hp = value;
    item.r = 10;
    items.push_back(item);
}

void Field::AddBoss(int32_t hp, int32_t r, int32_t type) {
    Boss boss;
    boss.x = 300;
    boss.y = 0;
    boss.hp = hp;
    boss.r = r;
    boss.type = type;
    bosses.push_back(boss);
}

void Field::Update() {
    // No entity update appends to its own queue, so each walk covers exactly
    // what was there when it began. Things appended by the shot, the volleys
    // and the boss attacks first move in the next frame.
    player.Update();
    for (size_t i = 0; i < zakos.size(); ++i) zakos[i].Update();
    for (size_t i = 0; i < bullets.size(); ++i) bullets[i].Update();
    for (size_t i = 0; i < items.size(); ++i) items[i].Update();
    for (size_t i = 0; i < bosses.size(); ++i) bosses[i].Update();
    PlayerShoot();
    ZakoFire();
    BossAttacks();
    ++frame;
}

void Field::Draw() {
    for (size_t i = 0; i < bullets.size(); ++i) bullets[i].Draw();
    player.Draw();
    for (size_t i = 0; i < zakos.size(); ++i) zakos[i].Draw();
    for (size_t i = 0; i < items.size(); ++i) items[i].Draw();
    for (size_t i = 0; i < bosses.size(); ++i) bosses[i].Draw();
}
