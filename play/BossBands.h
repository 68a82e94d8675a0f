// The hit-point bands of the bosses. A boss's movement, attacks and drawing
// each ask its current hit points which band it is in, every frame, so the
// boundaries live here once. Any hit-point value maps to a band: negative
// values fall into the lowest, values above the starting ones into the top.
#pragma once

#include <cstdint>

namespace play {

enum class BuerBand { Vine, Wander };
inline BuerBand BuerBandOf(int32_t hp) { return hp >= 351 ? BuerBand::Vine : BuerBand::Wander; }

enum class LimeBand { High, Middle, Low };
inline LimeBand LimeBandOf(int32_t hp) {
    if (hp >= 1601) return LimeBand::High;
    if (hp >= 801) return LimeBand::Middle;
    return LimeBand::Low;
}

enum class ParasiteBand { Arrows, Vine, Brood, Meat, Last };
inline ParasiteBand ParasiteBandOf(int32_t hp) {
    if (hp >= 3401) return ParasiteBand::Arrows;
    if (hp >= 2801) return ParasiteBand::Vine;
    if (hp >= 2201) return ParasiteBand::Brood;
    if (hp >= 1201) return ParasiteBand::Meat;
    return ParasiteBand::Last;
}

}  // namespace play
