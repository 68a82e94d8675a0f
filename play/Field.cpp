#include "play/Field.h"

namespace {

// Appends a default entity at the back of its queue with the base fields set.
template <typename T>
T& Append(std::deque<T>& queue, int32_t x, int32_t y, int32_t hp, int32_t r) {
    T& e = queue.emplace_back();
    e.x = x;
    e.y = y;
    e.hp = hp;
    e.r = r;
    return e;
}

}  // namespace

void Field::AddZako(int32_t x, int32_t y, int32_t hp, int32_t r, int32_t kind) {
    Append(zakos, x, y, hp, r).kind = kind;
}

void Field::AddBullet(int32_t x, int32_t y, int32_t hp, int32_t r, int32_t kind, int32_t moveType,
                      double angle, uint8_t fromPlayer) {
    Bullet& b = Append(bullets, x, y, hp, r);
    b.kind = kind;
    b.moveType = moveType;
    b.angle = angle;
    b.fromPlayer = fromPlayer;
}

// Items always have radius 10; their hit points are the health they restore.
void Field::AddItem(int32_t x, int32_t y, int32_t value) { Append(items, x, y, value, 10); }

// A boss enters centred on the top edge of the field.
void Field::AddBoss(int32_t hp, int32_t r, int32_t type) {
    Append(bosses, 300, 0, hp, r).type = type;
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
