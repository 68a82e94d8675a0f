// The story record and the six story scenes. A story script only says how
// many lines its scene has and who speaks each line; the dialogue itself is
// built into the game (StoryText).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>

inline constexpr int kStoryScripts = 6;
inline constexpr std::size_t kStoryWordBytes = 504;  // 503 bytes and the zero

struct Story {
    // Needs the kit for its fonts: build it after InitKit.
    Story();
    Story(const Story&) = delete;
    Story& operator=(const Story&) = delete;

    uint8_t soundPlayed = 0;  // the closing scene has started final_broken; never cleared
    uint8_t finished = 0;     // the running scene has just passed its last line
    int32_t line = 0;         // line on screen in the running scene
    // Per script 0..5: the speaker code and the word of every line. Declared
    // codes first so that the words are released first.
    std::deque<int32_t> codes[kStoryScripts];
    std::deque<std::string> words[kStoryScripts];
    std::FILE* files[kStoryScripts] = {};  // open only while LoadStory reads
    uint32_t white = 0;
    int textFont = -1;
    int boldFont = -1;
    // What the last formatted read left; a read that stops early keeps the
    // fields it did not reach, even across scripts.
    int32_t readCode = 0;
    char readWord[kStoryWordBytes] = {};
};

// The six script files, by script number.
extern const char* const kStoryScriptPaths[kStoryScripts];

// Reads the six story scripts, once, at start-up.
void LoadStory(Story& story);

// The scenes, one per script, drawn for story.line.
void DrawStartStory(Story& story);            // script 0
void DrawBossBeforeStory(Story& story);       // script 1
void DrawBossAfterStory(Story& story);        // script 2
void DrawExtraStartStory(Story& story);       // script 3
void DrawExtraBossBeforeStory(Story& story);  // script 4
void DrawExtraBossAfterStory(Story& story);   // script 5, the closing scene

// The scenes above, by script number.
using StoryScene = void (*)(Story&);
extern const StoryScene kStoryScenes[kStoryScripts];

// The label of a speaker code (UTF-8), or nullptr for a code without one.
// Code 2 is the empty label: drawn, but it shows nothing.
const char* SpeakerLabel(int32_t code);

// One row of built-in dialogue: scene (= script number), line, row 0..2 from
// the top, UTF-8 text. The table comes from the game's content.
struct StoryRow {
    int scene;
    int line;
    int row;
    const char8_t* text;
};
extern const StoryRow kStoryText[];
extern const std::size_t kStoryTextCount;

// The text of a row, or nullptr when that row has none (also for any scene,
// line or row outside the table).
const char* StoryText(int scene, int line, int row);
