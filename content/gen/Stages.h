// The four stage scripts: when and where each small enemy enters.
#pragma once

#include <string>
#include <vector>

namespace gen {

struct Release {
    int delay;  // frames after the previous line
    int x;
    int kind;   // 1..6
};

struct StageScript {
    const char* file;  // inside Setfile/
    std::vector<Release> lines;
};

// Stage 0..3: One, Two, Three, Extra.
StageScript stageScript(int stage);
std::string formatScript(const StageScript& s);

}  // namespace gen
