// The base of every moving thing on the field, and the small integer helpers
// the entities share.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Every entity is a plain value living in one of the field's queues. Copies
// are independent; nothing is owned, so there is no virtual destructor and
// the destructor is protected so nobody deletes through the base.
class object {
public:
    virtual void Draw() = 0;    // slot 0
    virtual void Update() = 0;  // slot 1

    int32_t x = 0;  // centre, screen pixels
    int32_t y = 0;  // centre, growing downward
    int32_t hp = 0;
    int32_t r = 0;  // collision radius; also the drawing offset of most classes
    uint8_t dead = 0;

protected:
    object() = default;
    object(const object&) = default;
    object& operator=(const object&) = default;
    ~object() = default;
};

namespace play {

// Truncation toward zero into 32 bits. Motion in the field never comes near
// the limits, but an absurd script value or a runaway item must not turn a
// conversion into undefined behaviour, so out-of-range values saturate and
// NaN gives 0.
inline int32_t TruncToInt(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

inline int32_t ClampToInt(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// v - d, held at the 32-bit range: drawing corners of far-off entities.
inline int32_t Offset(int32_t v, int64_t d) { return ClampToInt(static_cast<int64_t>(v) - d); }

// a + b, held at the 32-bit range instead of wrapping.
inline int32_t AddSat(int32_t a, int64_t b) { return ClampToInt(static_cast<int64_t>(a) + b); }

// Counters that only ever grow (scores, animation frames) stop at the top.
inline void IncSat(int32_t& v) {
    if (v < std::numeric_limits<int32_t>::max()) ++v;
}

// Squared distance of two centres, formed in 64 bits so that far-off
// entities never overflow; saturates instead of wrapping at the very edge.
inline uint64_t DistanceSquared(int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    const int64_t dx = static_cast<int64_t>(ax) - bx;
    const int64_t dy = static_cast<int64_t>(ay) - by;
    const uint64_t ux = static_cast<uint64_t>(dx < 0 ? -dx : dx);
    const uint64_t uy = static_cast<uint64_t>(dy < 0 ? -dy : dy);
    const uint64_t sx = ux * ux;
    const uint64_t sum = sx + uy * uy;
    return sum < sx ? std::numeric_limits<uint64_t>::max() : sum;
}

// Two circles touch when the distance of their centres is strictly below the
// sum of their radii; touching at exactly that distance is a miss.
inline bool Touches(const object& a, const object& b) {
    const double distance = std::sqrt(static_cast<double>(DistanceSquared(a.x, a.y, b.x, b.y)));
    return distance < static_cast<double>(static_cast<int64_t>(a.r) + b.r);
}

// Degrees to radians for motion. The game has always used this slightly
// short factor; it makes sin(30 deg) * 4 truncate to 1, and that is how the
// enemy fans are meant to look.
inline constexpr double kMotionDegree = 3.14159265 / 180.0;

// Drawing angles, in contrast, are exact.
inline constexpr double kPi = 3.141592653589793;
inline constexpr double DrawRadians(double degrees) { return degrees * kPi / 180.0; }

}  // namespace play
