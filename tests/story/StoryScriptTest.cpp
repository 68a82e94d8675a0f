// Reading the six story scripts: how many lines each gives and which codes
// and words, including the scripts that are not quite right.
#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "shell/Story.h"
#include "tests/stage/ScriptDir.h"

namespace {

using Entry = std::pair<int32_t, std::string>;  // code, word
using Entries = std::vector<Entry>;

// Writes the six story scripts into ScriptDirTest's script folder, runs LoadStory on a fresh Story
// and compares each script's codes and words as (code, word) pairs. Each case first writes "1,
// x\n" to all six files, then overwrites or removes only the ones it names. Scripts the case does
// not mention therefore load as one entry. kNames gives the file for script index k, the same
// index used by story->codes and story->words.
const char* const kNames[kStoryScripts] = {
    "Story_Start.txt",         "Story_3boss_Before.txt",    "Story_3boss_After.txt",
    "Story_Extra_Start.txt",   "Story_Extraboss_Before.txt", "Story_Extraboss_After.txt",
};

// Line i gets code i % 6 and word "w" followed by i. For example, i = 7 gives "1, w7" and then
// end.
std::string Numbered(int lines, const char* end) {
    std::string s;
    for (int i = 0; i < lines; ++i) s += std::to_string(i % 6) + ", w" + std::to_string(i) + end;
    return s;
}

// The entries that Numbered(lines, any end) should load to, in the same order.
Entries NumberedEntries(int lines) {
    Entries e;
    for (int i = 0; i < lines; ++i) e.push_back({i % 6, "w" + std::to_string(i)});
    return e;
}

struct StoryCase {
    const char* name;
    // Scripts 0..5; nullopt: the file is missing. Unnamed ones hold "1, x".
    std::vector<std::pair<int, std::optional<std::string>>> scripts;
    std::vector<std::pair<int, Entries>> expected;  // script, its entries
};

// The cases cover the end of the file, blank trailing lines, and empty or missing scripts, which
// carry over the last entry read before them. They also cover bad lines that stop a script, codes
// that saturate to INT_MIN or INT_MAX, and a word cut to 503 bytes.
std::vector<StoryCase> Cases() {
    const std::string long600(600, 'w');
    return {
        {"21 lines ending in a line end", {{0, Numbered(21, "\n")}}, {{0, NumberedEntries(21)}}},
        {"21 lines without the last line end",
         {{0, Numbered(20, "\n") + "2, w20"}},
         {{0, NumberedEntries(21)}}},
        {"blank lines after the last line add nothing",
         {{0, Numbered(21, "\r\n") + "\r\n\n  \n"}},
         {{0, NumberedEntries(21)}}},
        {"an empty first script gives code 0 and the empty word", {{0, ""}}, {{0, {{0, ""}}}}},
        {"an empty later script repeats the last line read before it",
         {{2, "3, a\n4, last\n"}, {3, " \n"}},
         {{3, {{4, "last"}}}}},
        {"a missing script reads as an empty one and the next reads as usual",
         {{0, "4, a\n"}, {1, std::nullopt}, {2, "5, b\n"}},
         {{1, {{4, "a"}}}, {2, {{5, "b"}}}}},
        {"the blank after the comma is optional, and more than one will do",
         {{0, "1,a\n2, b\n3,    c\n"}},
         {{0, {{1, "a"}, {2, "b"}, {3, "c"}}}}},
        {"a blank before the comma keeps the word before and ends the script",
         {{0, "1, a\n2 , b\n3, c\n"}},
         {{0, {{1, "a"}, {2, "a"}}}}},
        {"a word with a blank in it gives its line twice and ends the script",
         {{0, "1, ab cd\n2, e\n"}},
         {{0, {{1, "ab"}, {1, "ab"}}}}},
        {"a byte-order mark ends the script at once with what was left",
         {{2, "3, a\n"}, {3, "\xEF\xBB\xBF" "1, b\n2, c\n"}},
         {{3, {{3, "a"}}}}},
        {"line ends are only white space: one line may hold two entries",
         {{0, "1, a 2,b\n"}},
         {{0, {{1, "a"}, {2, "b"}}}}},
        {"codes without a label are kept", {{0, "9, a\n-1, b\n"}}, {{0, {{9, "a"}, {-1, "b"}}}}},
        {"codes beyond 32 bits saturate",
         {{0, "99999999999, a\n-99999999999, b\n"}},
         {{0, {{INT_MAX, "a"}, {INT_MIN, "b"}}}}},
        {"a 600-byte word keeps 503 bytes and the next line is read",
         {{0, "1, " + long600 + "\n2, b\n"}},
         {{0, {{1, std::string(503, 'w')}, {2, "b"}}}}},
    };
}

class StoryScriptTest : public ScriptDirTest {};

TEST_F(StoryScriptTest, ScriptsGiveOneEntryPerLineAndBadLinesEndTheirScript) {
    for (const StoryCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Reset before every case, because cases reuse the same folder and a removed or
        // overwritten file would otherwise carry into the next one.
        for (int k = 0; k < kStoryScripts; ++k) PutScript(kNames[k], "1, x\n");
        for (const auto& [k, bytes] : c.scripts) {
            if (bytes) {
                PutScript(kNames[k], *bytes);
            } else {
                RemoveScript(kNames[k]);
            }
        }
        auto story = std::make_unique<Story>();
        LoadStory(*story);
        for (int k = 0; k < kStoryScripts; ++k) {
            // In every case, each script loads as many codes as words and at least one entry. Its
            // file is also left closed, as nullptr.
            EXPECT_EQ(story->codes[k].size(), story->words[k].size());
            EXPECT_GE(story->words[k].size(), 1u);
            EXPECT_EQ(story->files[k], nullptr);
        }
        // Only the scripts a case lists are compared; the others were checked above only for
        // shape.
        for (const auto& [k, entries] : c.expected) {
            Entries got;
            for (std::size_t i = 0; i < story->codes[k].size(); ++i) {
                got.push_back({story->codes[k][i], story->words[k][i]});
            }
            EXPECT_EQ(got, entries) << "script " << k;
        }
    }
}

}  // namespace
