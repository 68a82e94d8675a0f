// The stage and story scripts: the exact text format the game reads, the
// line counts its scenes run for, and the pacing rules of the stages.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/content/ContentFiles.h"

using content_test::readLines;

namespace {

std::string setfile(const std::string& name) { return std::string(QUORIN_CONTENT_DIR) + "/Setfile/" + name; }

struct Line {
    int a, b, c;
};

// Parses a stage script strictly: each number directly followed by its
// comma, nothing else on the line; blank lines allowed.
bool parseStage(const std::string& file, std::vector<Line>& out, std::string& why) {
    static const std::regex re(R"(^(-?\d+), *(-?\d+), *(-?\d+)\s*$)");
    for (const std::string& l : readLines(file)) {
        if (l.find_first_not_of(" \t") == std::string::npos) continue;
        std::smatch m;
        if (!std::regex_match(l, m, re)) {
            why = "malformed line: " + l;
            return false;
        }
        out.push_back({std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3])});
    }
    return true;
}

}  // namespace

TEST(StageScripts, FollowTheFormatAndKeepEveryEnemyWhereItWorks) {
    struct Stage {
        const char* file;
        int minCount, maxCount;  // lines
        int minEnd, maxEnd;      // release frame of the last line
    };
    const Stage stages[] = {
        {"Stage_One.txt", 35, 55, 4200, 5400},
        {"Stage_Two.txt", 55, 80, 5400, 7200},
        {"Stage_Three.txt", 80, 105, 6600, 8400},
        {"Stage_Extra.txt", 110, 145, 7200, 9600},
    };
    // Centre x where each kind moves, shoots and can be hit as designed.
    const int lo[7] = {0, 76, 80, 80, 100, 140, 90}, hi[7] = {0, 484, 520, 520, 500, 460, 510};
    for (const Stage& s : stages) {
        SCOPED_TRACE(s.file);
        std::vector<Line> lines;
        std::string why;
        ASSERT_TRUE(parseStage(setfile(s.file), lines, why)) << why;
        ASSERT_FALSE(lines.empty());
        EXPECT_GE(lines.front().a, 60) << "a breath after the stage opens";
        int frame = 0, last = 0;
        std::vector<int> kindsSeen(7, 0);
        for (const Line& l : lines) {
            EXPECT_GE(l.a, 0);
            frame += l.a;
            ASSERT_GE(l.c, 1);
            ASSERT_LE(l.c, 6);
            EXPECT_GE(l.b, lo[l.c]) << "kind " << l.c << " at frame " << frame;
            EXPECT_LE(l.b, hi[l.c]) << "kind " << l.c << " at frame " << frame;
            kindsSeen[l.c]++;
            last = frame;
        }
        EXPECT_GE(int(lines.size()), s.minCount);
        EXPECT_LE(int(lines.size()), s.maxCount);
        EXPECT_GE(last, s.minEnd);
        EXPECT_LE(last, s.maxEnd);
        // Kinds that linger or never leave would hold the boss back.
        frame = 0;
        for (const Line& l : lines) {
            frame += l.a;
            if (frame > last - 1200) {
                EXPECT_TRUE(l.c == 1 || l.c == 2 || l.c == 5) << "kind " << l.c << " at " << frame;
            }
        }
    }
}

TEST(StageScripts, TheFourStagesTogetherUseAllSixKinds) {
    std::vector<int> seen(7, 0);
    for (const char* f : {"Stage_One.txt", "Stage_Two.txt", "Stage_Three.txt", "Stage_Extra.txt"}) {
        std::vector<Line> lines;
        std::string why;
        ASSERT_TRUE(parseStage(setfile(f), lines, why)) << why;
        for (const Line& l : lines) seen[l.c]++;
    }
    for (int k = 1; k <= 6; ++k) EXPECT_GT(seen[k], 0) << "kind " << k;
    std::vector<Line> extra;
    std::string why;
    ASSERT_TRUE(parseStage(setfile("Stage_Extra.txt"), extra, why));
    std::vector<int> inExtra(7, 0);
    for (const Line& l : extra) inExtra[l.c]++;
    for (int k = 1; k <= 6; ++k) EXPECT_GT(inExtra[k], 0) << "the extra stage mixes every kind; missing " << k;
}

TEST(StoryScripts, HaveTheSceneLengthsAndSpeakersThatFitTheirPictures) {
    struct Script {
        const char* file;
        int lines;
    };
    const Script scripts[] = {{"Story_Start.txt", 21},        {"Story_3boss_Before.txt", 15},
                              {"Story_3boss_After.txt", 13},  {"Story_Extra_Start.txt", 4},
                              {"Story_Extraboss_Before.txt", 7}, {"Story_Extraboss_After.txt", 24}};
    static const std::regex re(R"(^(-?\d+), *(\S+)\s*$)");
    std::vector<std::vector<int>> codes;
    for (const Script& s : scripts) {
        SCOPED_TRACE(s.file);
        std::vector<int> c;
        for (const std::string& l : readLines(setfile(s.file))) {
            if (l.find_first_not_of(" \t") == std::string::npos) continue;
            std::smatch m;
            ASSERT_TRUE(std::regex_match(l, m, re)) << "malformed line: " << l;
            EXPECT_LE(m[2].length(), 503);
            int code = std::stoi(m[1]);
            EXPECT_GE(code, 0);
            EXPECT_LE(code, 5);
            c.push_back(code);
        }
        EXPECT_EQ(int(c.size()), s.lines);
        codes.push_back(c);
    }
    ASSERT_EQ(codes.size(), 6u);
    // Lime speaks only while her portrait is up.
    for (int l : {0, 1, 2}) EXPECT_NE(codes[1][l], 5) << "before Lime, line " << l;
    for (int l : {9, 10, 11, 12}) EXPECT_NE(codes[2][l], 5) << "after Lime, line " << l;
    // Silent beats and the title card show no name.
    EXPECT_EQ(codes[2][9], 2);
    for (int l : {7, 22, 23}) EXPECT_EQ(codes[5][l], 2) << "closing line " << l;
    // The closing scene repeats the opening's first line, speaker and all.
    EXPECT_EQ(codes[5][21], codes[0][0]);
}
