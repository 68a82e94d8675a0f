#include "play/Item.h"

#include <cmath>

#include "platform/Kit.h"
#include "play/Assets.h"

void Item::Update() {
    // Like a bullet of move type 1: degrees are converted in place with the
    // motion factor; each product is truncated, y first.
    if (angle > 3.1416 || angle < -3.1416) angle *= play::kMotionDegree;
    const double v = speed;
    y = play::AddSat(y, play::TruncToInt(std::cos(angle) * v));
    x = play::AddSat(x, play::TruncToInt(std::sin(angle) * v));
    ++frame;
}

void Item::Draw() {
    const int cell = static_cast<int>((frame % 40) / 10);
    DrawImageAt(play::Offset(x, r), play::Offset(y, r), img_item[cell], 1);
}
