#include "play/Player.h"

#include "platform/Kit.h"
#include "play/Assets.h"
#include "play/Field.h"

namespace {
bool Held(const uint8_t keys[256], uint8_t code) { return keys[code] == 1; }
}  // namespace

void Player::Update() {
    ReadAllKeys(keys);
    Move();
    if (shotCooldown > 0) --shotCooldown;
    if (hitTimer > 0) --hitTimer;
    ++frame;
}

// The bounds are tested before the step, so she can pass each of them by up
// to one step. Opposite keys both step and cancel out.
void Player::Move() {
    if (hitTimer >= 40) return;
    if (Held(keys, KEY_UP) && y >= 25) y = play::AddSat(y, -static_cast<int64_t>(speedY));
    if (Held(keys, KEY_DOWN) && y <= 575) y = play::AddSat(y, speedY);
    if (Held(keys, KEY_LEFT) && x >= minX) x = play::AddSat(x, -static_cast<int64_t>(speedX));
    if (Held(keys, KEY_RIGHT) && x <= maxX) x = play::AddSat(x, speedX);
}

void Player::Draw() {
    const bool left = Held(keys, KEY_LEFT);
    const bool right = Held(keys, KEY_RIGHT);
    const int facing = (left && !right) ? 0 : (right && !left) ? 2 : 1;
    const bool blinkOn = frame % 20 < 10;
    // Image whose top-left corner lies `half` left of and above her centre.
    auto at = [this](int half, int image) {
        DrawImageAt(play::Offset(x, half), play::Offset(y, half), image, 1);
    };

    // While she is hit the body blinks, and faces ahead during the stun.
    if (hitTimer == 0 || blinkOn) at(37, img_player[hitTimer >= 40 ? 1 : facing]);

    if (hitTimer == 0) {
        const uint32_t phase = frame % 50;
        const int cell = phase < 10 ? 3 : phase < 25 ? 4 : phase < 35 ? 5 : 6;
        at(38, img_player[cell]);
        hitEffectFrame = 0;
    } else {
        // Counted in drawn frames; it holds its last cell while the game is
        // paused, and stops counting at the top instead of wrapping.
        const int cell = hitEffectFrame >= 70 ? 7 : hitEffectFrame > 0 ? hitEffectFrame / 10 : 0;
        at(50, img_effect_playerhitted[cell]);
        play::IncSat(hitEffectFrame);
    }
}

void Field::PlayerShoot() {
    if (!Held(player.keys, KEY_Z) || player.shotCooldown != 0 || player.hitTimer != 0) return;
    AddBullet(play::AddSat(player.x, -10), play::AddSat(player.y, -25), 1, 15, 1, 10, 180.0, 1);
    player.shotCooldown = shotInterval;
    if (IsSoundPlaying(sound::shoot) == 0) {
        SetSoundVolume(102, sound::shoot);
        PlaySoundHandle(sound::shoot, PLAY_BACKGROUND, 1);
    }
}
