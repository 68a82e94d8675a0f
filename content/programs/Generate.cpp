// Writes the game's content. The build runs it in batches so the batches
// can go side by side:
//   quorin_gen images <group> <dir>   pictures of one group into <dir>
//   quorin_gen effects <dir>          the WAV effects
//   quorin_gen music <name> <dir>     one Ogg track
//   quorin_gen stages <dir>           the stage scripts
//   quorin_gen seams <dir>            for listening: each track's last five
//                                     seconds run into its loop point
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "content/gen/Art.h"
#include "content/gen/Sounds.h"
#include "content/gen/Stages.h"

using namespace gen;

static int fail(const std::string& what) {
    std::fprintf(stderr, "quorin_gen: cannot write %s\n", what.c_str());
    return 1;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: quorin_gen images <group> <dir> | effects <dir> | music <name> <dir> | stages <dir> | seams <dir>\n");
        return 2;
    }
    std::string mode = argv[1];
    if (mode == "images" && argc == 4) {
        int made = 0;
        for (const Picture& p : pictures()) {
            if (std::strcmp(p.group, argv[2]) != 0) continue;
            std::string path = std::string(argv[3]) + "/" + p.file;
            if (!p.make(p.seed).savePng(path)) return fail(path);
            ++made;
        }
        if (made == 0) {
            std::fprintf(stderr, "quorin_gen: no pictures in group %s\n", argv[2]);
            return 2;
        }
        return 0;
    }
    if (mode == "effects" && argc == 3) {
        for (const Effect& e : effects()) {
            std::string path = std::string(argv[2]) + "/" + e.file;
            if (!writeWav(path, e.make())) return fail(path);
        }
        return 0;
    }
    if (mode == "music" && argc == 4) {
        Track t = renderTrack(argv[2]);
        if (t.wave.size() == 0) {
            std::fprintf(stderr, "quorin_gen: no track named %s\n", argv[2]);
            return 2;
        }
        std::string path = std::string(argv[3]) + "/" + argv[2] + ".ogg";
        if (!writeOgg(path, t.wave, &t.right, 0.1f)) return fail(path);
        return 0;
    }
    if (mode == "stages" && argc == 3) {
        for (int s = 0; s < 4; ++s) {
            StageScript sc = stageScript(s);
            std::string path = std::string(argv[2]) + "/" + sc.file;
            FILE* f = std::fopen(path.c_str(), "wb");
            if (!f) return fail(path);
            std::string text = formatScript(sc);
            std::fwrite(text.data(), 1, text.size(), f);
            if (std::fclose(f) != 0) return fail(path);
        }
        return 0;
    }
    if (mode == "seams" && argc == 3) {
        for (const std::string& name : trackNames()) {
            Track t = renderTrack(name);
            for (size_t i = 0; i < t.wave.size(); ++i) t.wave.s[i] = (t.wave.s[i] + t.right.s[i]) / 2;  // heard in mono
            size_t span = 5 * kRate, tail = std::min(span, t.wave.size() - t.loopStart);
            Wave seam;
            seam.s.assign(t.wave.s.end() - ptrdiff_t(std::min(span, t.wave.size())), t.wave.s.end());
            seam.s.insert(seam.s.end(), t.wave.s.begin() + ptrdiff_t(t.loopStart), t.wave.s.begin() + ptrdiff_t(t.loopStart + tail));
            std::string path = std::string(argv[2]) + "/" + name + "_seam.wav";
            if (!writeWav(path, seam)) return fail(path);
        }
        return 0;
    }
    std::fprintf(stderr, "quorin_gen: bad arguments\n");
    return 2;
}
