// The eleven sound effects. Each is short enough for how often the game
// asks for it: an effect that is still playing is not started again.
#include <cmath>
#include <functional>

#include "content/gen/Sounds.h"

namespace gen {

namespace {

// The level `finish` normalises every effect to, before its edge fades.
const float kPeak = 0.708f;  // about -3 dBFS

// Renders n seconds by calling f(t) for each sample.
Wave render(double seconds, const std::function<float(double t)>& f) {
    // The sample count is `seconds * kRate` truncated. `f` is called once per sample in time
    // order, which the effects' captured phase accumulators and filters depend on.
    Wave w(size_t(seconds * kRate));
    for (size_t i = 0; i < w.size(); ++i) w.s[i] = f(double(i) / kRate);
    return w;
}

// Rises linearly from 0 to 1 over `attack`, then decays exponentially with time constant `decay`.
// With attack 0.004 and decay 0.05, t = 0.054 gives e^-1, about 0.37.
float env(double t, double attack, double decay) {
    if (t < attack) return float(t / attack);
    return float(std::exp(-(t - attack) / decay));
}

// Normalises first and fades afterwards, so the fades only lower the ends and never change the
// peak. The defaults are 2 ms in and 20 ms out.
Wave finish(Wave w, double fadeIn = 0.002, double fadeOut = 0.02) {
    normalise(w, kPeak);
    edgeFades(w, fadeIn, fadeOut);
    return w;
}

}  // namespace

Wave sfxShoot() {
    // A soft magic "pew": a falling sine with a sparkle on top.
    double ph = 0, ph2 = 0;
    return finish(render(0.14, [&](double t) {
        // The pitch starts at 2000 Hz and glides toward 500 Hz. By the end at 0.14 s it is about
        // 1500 * e^-1.96 + 500, roughly 711 Hz. Accumulating phase per sample keeps the glide free
        // of clicks.
        double f = 1500 * std::exp(-t * 14) + 500;
        ph += f / kRate;
        // A sparkle at 3.01 times the base frequency, just off the third multiple.
        ph2 += 3.01 * f / kRate;
        return env(t, 0.004, 0.05) * (oscSine(ph) * 0.8f + oscSine(ph2) * 0.2f);
    }));
}

Wave sfxDecide() {
    double ph = 0;
    return finish(render(0.2, [&](double t) {
        double f = t < 0.07 ? noteHz(84) : noteHz(91);
        ph += f / kRate;
        // The envelope restarts at 0.07 s, so the second note gets its own attack instead of
        // continuing the first note's decay.
        return env(t < 0.07 ? t : t - 0.07, 0.003, 0.06) * oscSquare(ph, 0.25f) * 0.6f;
    }));
}

Wave sfxEnemyBroken() {
    // A wet pop: a pitch-dropping body and a burst of filtered noise.
    Noise n(7);
    // A fixed seed makes the noise, and so the rendered file, the same on every build.
    LowPass lp(2500);
    double ph = 0;
    return finish(render(0.3, [&](double t) {
        ph += (380 * std::exp(-t * 18) + 70) / kRate;
        float body = oscSine(ph) * env(t, 0.002, 0.07);
        float splat = lp(n.next()) * env(t, 0.001, 0.05);
        return body * 0.8f + splat * 1.2f;
    }));
}

Wave sfxHeal() {
    // A rising three-note chime.
    const int notes[3] = {79, 84, 88};
    double ph[3] = {0, 0, 0};
    return finish(render(0.34, [&](double t) {
        float v = 0;
        for (int i = 0; i < 3; ++i) {
            // The notes enter 60 ms apart (0, 0.06 and 0.12 s), each with its own phase and
            // envelope. `ph[i] * 2` adds a partial at twice the note's frequency.
            double s = i * 0.06;
            if (t < s) continue;
            ph[i] += noteHz(notes[i]) / kRate;
            v += (oscSine(ph[i]) + 0.3f * oscSine(ph[i] * 2)) * env(t - s, 0.003, 0.09);
        }
        return v;
    }));
}

// The pitch starts at baseHz * (1 + drop) and settles to baseHz. For the boss this is 275 Hz
// falling to 110 Hz. `wobble` adds a vibrato of that fraction at 40 rad/s, the tone decays with
// time constant len / 4, and the noise click fades within about 40 ms.
static Wave hitThud(double len, double baseHz, double drop, double noiseCut, uint32_t seed, double wobble) {
    Noise n(seed);
    LowPass lp{float(noiseCut)};
    double ph = 0;
    return finish(render(len, [&](double t) {
        double f = baseHz * (1 + drop * std::exp(-t * 12)) * (1 + wobble * std::sin(t * 40));
        ph += f / kRate;
        float tone = (oscTriangle(ph) * 0.7f + oscSquare(ph, 0.3f) * 0.3f) * env(t, 0.003, len / 4);
        return tone + lp(n.next()) * env(t, 0.001, 0.04) * 0.8f;
    }));
}

// The three hits differ only in their parameters; each has its own noise seed.
Wave sfxBossDamaged() { return hitThud(0.5, 110, 1.5, 1800, 11, 0.0); }
Wave sfxLimeDamaged() { return hitThud(0.55, 180, 0.8, 1200, 13, 0.15); }
Wave sfxPalimeDamaged() { return hitThud(0.6, 70, 1.0, 900, 17, 0.25); }

Wave sfxPalimeBroken() {
    // Crackling bursts that build into one crunch.
    Noise n(19);
    LowPass lp(3500), sub(300);
    double ph = 0;
    Rng rng(23);
    std::vector<double> cracks;
    // Crack start times run from 0 to just under 1.1 s, with random gaps of 40 to 120 ms. The
    // fixed seed repeats them on every build.
    for (double t = 0; t < 1.1; t += rng.range(0.04f, 0.12f)) cracks.push_back(t);
    return finish(render(1.6, [&](double t) {
        float v = 0;
        // Drawn once per sample and shared by the cracks, the boom filter and the rumble, so the
        // noise stream advances exactly one step per sample.
        float raw = n.next();
        for (double c : cracks)
            if (t >= c && t < c + 0.05) v += raw * env(t - c, 0.001, 0.012);
        double boomAt = 1.1;
        if (t >= boomAt) {
            ph += (120 * std::exp(-(t - boomAt) * 6) + 40) / kRate;
            v += oscSine(ph) * env(t - boomAt, 0.003, 0.18) * 1.2f + lp(raw) * env(t - boomAt, 0.001, 0.12);
        }
        // The rumble filter runs on every sample; its envelope swells over 0.3 s and then decays.
        return v + sub(raw) * 0.2f * env(t, 0.3, 0.5);
    }), 0.001, 0.08);
}

Wave sfxFinalBroken() {
    // A deep boom, then glass-like shards ringing out and a long tail.
    Noise n(29);
    LowPass lp(5000), low(400);
    Rng rng(31);
    struct Shard { double at, hz, decay; };
    std::vector<Shard> shards;
    // There are 26 shards with start times from 0.02 to 1.2 s, pitches from 1800 to 5200 Hz and
    // decays from 0.08 to 0.5 s. All of them come from one fixed-seed generator.
    for (int i = 0; i < 26; ++i) shards.push_back({rng.range(0.02f, 1.2f), rng.range(1800, 5200), rng.range(0.08f, 0.5f)});
    double ph = 0;
    return finish(render(3.0, [&](double t) {
        float raw = n.next();
        ph += (90 * std::exp(-t * 3) + 32) / kRate;
        float v = oscSine(ph) * env(t, 0.005, 0.6) * 1.2f;
        v += lp(raw) * env(t, 0.001, 0.15) * 0.9f + low(raw) * env(t, 0.01, 1.0) * 0.5f;
        for (auto& s : shards)
            if (t >= s.at) v += float(std::sin(2 * 3.14159265 * s.hz * (t - s.at))) * env(t - s.at, 0.001, s.decay) * 0.18f;
        return v;
    }), 0.001, 0.3);
}

Wave sfxBossComming() {
    // A two-tone alarm, three rounds, ending well before the boss arrives.
    double ph = 0;
    return finish(render(2.7, [&](double t) {
        // Each round lasts 0.9 s, with one note for the first 0.45 s and the other for the rest.
        // Three rounds fill the 2.7 s.
        double cyc = std::fmod(t, 0.9);
        double f = cyc < 0.45 ? noteHz(76) : noteHz(71);
        ph += f / kRate;
        // Ramps in and out over 1/60 s (about 17 ms) at each end of a round. The note change at
        // 0.45 s is not gated.
        float gate = float(std::min(1.0, std::min(cyc, 0.9 - cyc) * 60));
        return (oscSquare(ph, 0.5f) * 0.5f + oscSaw(ph * 0.5) * 0.3f) * gate;
    }), 0.005, 0.1);
}

Wave sfxBossClear() {
    // A short victory fanfare.
    const int notes[] = {72, 76, 79, 84, 79, 84};
    const double at[] = {0, 0.1, 0.2, 0.3, 0.55, 0.7};
    double ph[6] = {};
    double bass = 0;
    return finish(render(1.8, [&](double t) {
        float v = 0;
        for (int i = 0; i < 6; ++i) {
            if (t < at[i]) continue;
            ph[i] += noteHz(notes[i]) / kRate;
            // The sixth note, at 0.7 s, rings for 0.5 s, while the others decay after 0.12 s. The
            // bass below enters at that same moment.
            double d = i == 5 ? 0.5 : 0.12;
            v += oscSquare(ph[i], 0.25f) * env(t - at[i], 0.005, d) * 0.5f;
        }
        if (t > 0.7) {
            bass += noteHz(48) / kRate;
            v += oscTriangle(bass) * env(t - 0.7, 0.01, 0.4) * 0.6f;
        }
        return v;
    }), 0.002, 0.15);
}

}  // namespace gen

namespace gen {

const std::vector<Effect>& effects() {
    // Built once, on the first call, this list maps each of the eleven WAV file names to its
    // generator.
    static const std::vector<Effect> list = {
        {"boss_clear.wav", sfxBossClear},       {"boss_damaged.wav", sfxBossDamaged},
        {"decide.wav", sfxDecide},              {"enemy_broken.wav", sfxEnemyBroken},
        {"final_broken.wav", sfxFinalBroken},   {"heal.wav", sfxHeal},
        {"lime_damaged.wav", sfxLimeDamaged},   {"palime_broken.wav", sfxPalimeBroken},
        {"palime_damaged.wav", sfxPalimeDamaged}, {"shoot.wav", sfxShoot},
        {"boss_comming.wav", sfxBossComming},
    };
    return list;
}

}  // namespace gen
