// Waves are laid out by a seeded planner rather than by hand: each stage
// names its pace, its mix of kinds and its length, and the planner places
// formations with breathers in between. The last stretch before a boss
// holds only kinds that leave the field by themselves, so the boss is
// never kept waiting by a straggler.
#include "content/gen/Stages.h"

#include <algorithm>
#include <cstdio>

#include "content/gen/Canvas.h"

namespace gen {

namespace {

struct Plan {
    const char* file;
    uint32_t seed;
    int end;            // release frame the last wave starts by
    int gapMin, gapMax; // frames between waves
    int sizeMin, sizeMax;
    int weights[7];     // per kind 1..6 (index 0 unused)
    int breatherEvery;  // frames between longer pauses
};

const Plan kPlans[4] = {
    {"Stage_One.txt", 11, 4700, 150, 230, 2, 4, {0, 5, 3, 0, 4, 1, 0}, 1800},
    {"Stage_Two.txt", 22, 6300, 140, 210, 2, 5, {0, 4, 3, 3, 1, 1, 3}, 1800},
    {"Stage_Three.txt", 33, 7500, 120, 190, 3, 5, {0, 2, 4, 3, 1, 4, 2}, 1800},
    {"Stage_Extra.txt", 44, 8600, 100, 170, 3, 6, {0, 4, 4, 2, 1, 4, 3}, 1800},
};

// Safe centre x range for each kind, inside where its movement and the
// heroine's shots both work.
const int kXLo[7] = {0, 90, 90, 100, 110, 150, 100};
const int kXHi[7] = {0, 470, 510, 500, 490, 450, 500};

int pickKind(Rng& rng, const int* weights, bool finale) {
    int total = 0;
    for (int k = 1; k <= 6; ++k)
        if (!finale || k == 1 || k == 2 || k == 5) total += weights[k];
    int r = rng.irange(1, total);
    for (int k = 1; k <= 6; ++k) {
        if (finale && !(k == 1 || k == 2 || k == 5)) continue;
        r -= weights[k];
        if (r <= 0) return k;
    }
    return 1;
}

// How many of a kind one wave may bring: the slow, long-lived kinds and
// the ring-firing fat come in small numbers.
int capFor(int kind, int stage) {
    switch (kind) {
        case 1: return stage == 0 ? 3 : 4;  // every ameba fires three at once
        case 2: return 3;
        case 3: case 6: return 2;
        case 4: return 3;
        case 5: return 4;  // each brings a shot a second straight down
        default: return 6;
    }
}

}  // namespace

StageScript stageScript(int stage) {
    const Plan& p = kPlans[stage];
    StageScript s{p.file, {}};
    Rng rng(p.seed);
    int t = 0, last = 0, sinceBreather = 0;
    int first = 90;  // a breath after the opening
    int nextAt = first;
    int lastSlowWave = -100000;  // keeps long-lived kinds from piling up
    while (nextAt <= p.end) {
        bool finale = nextAt > p.end - 1200;
        int kind = pickKind(rng, p.weights, finale);
        if ((kind == 3 || kind == 6) && nextAt - lastSlowWave < 600) kind = (stage == 0) ? 4 : (rng.uni() < 0.5f ? 1 : 5);
        if (kind == 3 || kind == 6) lastSlowWave = nextAt;
        int n = std::min(capFor(kind, stage), rng.irange(p.sizeMin, p.sizeMax));
        int lo = kXLo[kind], hi = kXHi[kind];
        int form = rng.irange(0, 3);
        bool leftFirst = rng.uni() < 0.5f;
        t = nextAt;
        for (int i = 0; i < n; ++i) {
            int x, at = t;
            switch (form) {
                case 0:  // a row across
                    x = n == 1 ? (lo + hi) / 2 : lo + (hi - lo) * i / (n - 1);
                    break;
                case 1: {  // a stream sweeping from one side
                    int k = leftFirst ? i : n - 1 - i;
                    x = n == 1 ? (lo + hi) / 2 : lo + (hi - lo) * k / (n - 1);
                    at = t + i * 24;
                    break;
                }
                case 2: {  // mirrored pairs
                    int d = 40 + 50 * (i / 2);
                    x = std::clamp(300 + ((i % 2) ? d : -d), lo, hi);
                    at = t + (i / 2) * 30;
                    break;
                }
                default:  // scattered
                    x = rng.irange(lo, hi);
                    at = t + i * 40;
                    break;
            }
            s.lines.push_back({at - last, x, kind});
            last = at;
        }
        int gap = rng.irange(p.gapMin, p.gapMax) + n * 10;
        sinceBreather += gap;
        if (sinceBreather >= p.breatherEvery) {
            gap += rng.irange(240, 330);
            sinceBreather = 0;
        }
        nextAt = last + gap;
    }
    // The waves may end short of the planned end; whatever falls in the
    // true last stretch must still leave by itself, so the lingering kinds
    // there become the fat, whose x range holds theirs.
    int frame = 0;
    for (Release& r : s.lines) {
        frame += r.delay;
        if (frame > last - 1200 && (r.kind == 3 || r.kind == 4 || r.kind == 6)) r.kind = 2;
    }
    return s;
}

std::string formatScript(const StageScript& s) {
    std::string out;
    char line[64];
    for (const Release& r : s.lines) {
        std::snprintf(line, sizeof line, "%d, %d, %d\n", r.delay, r.x, r.kind);
        out += line;
    }
    return out;
}

}  // namespace gen
