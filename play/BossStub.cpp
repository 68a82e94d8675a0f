// Placeholders so the game links until the boss behaviour lands; that change
// deletes this file.
#include "play/Boss.h"
#include "play/Field.h"

void Boss::Update() {}
void Boss::Draw() {}
void Field::BossAttacks() {}
