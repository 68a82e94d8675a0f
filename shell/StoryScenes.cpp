// The six story scenes. Each frame draws the whole line at once: its
// pictures, the text box, the speaker's label and the line's rows of
// built-in dialogue.
#include <array>
#include <cstdint>

#include "play/Assets.h"
#include "platform/Kit.h"
#include "shell/Story.h"

// The dialogue is the game's content, written apart from the code.
const StoryRow kStoryText[] = {
#include "content/story/StoryText.inc"
};
const std::size_t kStoryTextCount = sizeof(kStoryText) / sizeof(kStoryText[0]);

const char* StoryText(int scene, int line, int row) {
    for (const StoryRow& entry : kStoryText) {
        if (entry.scene == scene && entry.line == line && entry.row == row) {
            return reinterpret_cast<const char*>(entry.text);
        }
    }
    return nullptr;
}

const char* SpeakerLabel(int32_t code) {
    switch (code) {
        case 0: return "? ? ? ?";
        case 1: return "妖精";
        case 2: return "";
        case 3: return "少年";
        case 4: return "お母さん";
        case 5: return "ライム";
        default: return nullptr;
    }
}

namespace {

// x of each of a line's three rows (at y 495, 525 and 555); 0: no row.
using Rows = std::array<int16_t, 3>;

// The rows of the full-screen scenes, indented under x 150...
constexpr Rows A{150, 0, 0};
constexpr Rows B{150, 170, 0};
constexpr Rows C{150, 150, 150};
constexpr Rows D{150, 170, 170};
// ...and of the scenes beside the side panel, under x 50.
constexpr Rows a{50, 0, 0};
constexpr Rows b{50, 70, 0};
constexpr Rows d{50, 70, 70};

constexpr Rows kStartRows[] = {A, B, B, B, C, C, A, A, A, A, A, A, A, A, B, B, A, A, D, A, A};
constexpr Rows kBossBeforeRows[] = {b, a, a, a, a, a, d, a, b, a, b, a, a, a, b};
// Line 9 has a row with nothing in it.
constexpr Rows kBossAfterRows[] = {b, a, a, a, d, a, d, a, a, a, a, a, a};
constexpr Rows kExtraStartRows[] = {{150, 150, 0}, B, B, A};
constexpr Rows kExtraBossBeforeRows[] = {a, b, a, a, d, a, b};
// Line 7 is the empty row of final_broken, line 10 the heavy one, 22 the
// title and its gloss, 23 the end card on the second row alone.
constexpr Rows kClosingRows[] = {B, B, B, {150, 170, 150}, B, A, D, A, B, B, A, A,
                                 B, A, A, A, A, D, A, A, A, A, {150, 200, 0}, {0, 220, 0}};

struct SceneLayout {
    int script;
    int boxX;
    int labelX;  // the box and the label stand at y 450 and 465
    bool besidePanel;  // there the label of code 1 stands 5 pixels higher
    const Rows* rows;
    int lineCount;
};

template <std::size_t N>
constexpr SceneLayout Layout(int script, int boxX, int labelX, bool besidePanel,
                             const Rows (&rows)[N]) {
    return {script, boxX, labelX, besidePanel, rows, static_cast<int>(N)};
}

constexpr SceneLayout kStart = Layout(0, 100, 130, false, kStartRows);
constexpr SceneLayout kBossBefore = Layout(1, 0, 30, true, kBossBeforeRows);
constexpr SceneLayout kBossAfter = Layout(2, 0, 30, true, kBossAfterRows);
constexpr SceneLayout kExtraStart = Layout(3, 100, 130, false, kExtraStartRows);
constexpr SceneLayout kExtraBossBefore = Layout(4, 0, 30, true, kExtraBossBeforeRows);
constexpr SceneLayout kClosing = Layout(5, 100, 130, false, kClosingRows);

void DrawBoxAndLabel(const Story& story, const SceneLayout& scene) {
    DrawImageAt(scene.boxX, 450, img_box, 1);
    // A script longer than its scene's dialogue still has a code for every
    // line; past the script's own lines there is nothing to label.
    const std::deque<int32_t>& codes = story.codes[scene.script];
    if (story.line < 0 || static_cast<std::size_t>(story.line) >= codes.size()) return;
    const int32_t code = codes[static_cast<std::size_t>(story.line)];
    const char* label = SpeakerLabel(code);
    if (label == nullptr) return;
    const int y = (scene.besidePanel && code == 1) ? 460 : 465;
    DrawTextWithFont(scene.labelX, y, label, story.white, story.textFont);
}

void DrawRows(const Story& story, const SceneLayout& scene, int font) {
    if (story.line < 0 || story.line >= scene.lineCount) return;
    const Rows& rows = scene.rows[story.line];
    for (int row = 0; row < 3; ++row) {
        if (rows[row] == 0) continue;
        const char* text = StoryText(scene.script, story.line, row);
        DrawTextWithFont(rows[row], 495 + 30 * row, text != nullptr ? text : "", story.white,
                         font);
    }
}

void DrawBoxLabelAndRows(const Story& story, const SceneLayout& scene) {
    DrawBoxAndLabel(story, scene);
    DrawRows(story, scene, story.textFont);
}

}  // namespace

void DrawStartStory(Story& story) {
    if (story.line >= 1 && story.line <= 9) {
        DrawImageAt(0, 0, img_CG_one, 1);
    } else if (story.line >= 10) {
        DrawImageAt(0, 0, img_CG_two, 1);
    }
    DrawBoxLabelAndRows(story, kStart);
}

void DrawBossBeforeStory(Story& story) {
    DrawImageAt(440, 150, img_SCG_quorin, 1);
    if (story.line >= 3) DrawImageAt(10, 150, img_SCG_lime, 1);
    DrawBoxLabelAndRows(story, kBossBefore);
}

void DrawBossAfterStory(Story& story) {
    DrawImageAt(440, 150, img_SCG_quorin, 1);
    if (story.line >= 0 && story.line <= 8) DrawImageAt(10, 150, img_SCG_lime, 1);
    DrawBoxLabelAndRows(story, kBossAfter);
}

void DrawExtraStartStory(Story& story) {
    if (story.line >= 1) DrawImageAt(330, 100, img_SCG_quorin, 1);
    DrawBoxLabelAndRows(story, kExtraStart);
}

void DrawExtraBossBeforeStory(Story& story) {
    DrawImageAt(440, 150, img_SCG_quorin, 1);
    DrawImageAt(10, 150, img_SCG_lime, 1);
    DrawBoxLabelAndRows(story, kExtraBossBefore);
}

void DrawExtraBossAfterStory(Story& story) {
    if (story.line >= 0 && story.line <= 9) {
        DrawImageAt(0, 0, img_CG_three, 1);
    } else if (story.line >= 10 && story.line <= 20) {
        DrawImageAt(0, 0, img_CG_four, 1);
    }
    DrawBoxAndLabel(story, kClosing);
    // Line 7 starts final_broken the first time the closing scene reaches
    // it in this run of the program, and never again: the flag is set even
    // when the sound was already playing, and nothing clears it.
    if (story.line == 7 && story.soundPlayed == 0) {
        sound::PlayIfIdle(sound::final_broken);
        story.soundPlayed = 1;
    }
    DrawRows(story, kClosing, story.line == 10 ? story.boldFont : story.textFont);
}

const StoryScene kStoryScenes[kStoryScripts] = {
    DrawStartStory,      DrawBossBeforeStory,      DrawBossAfterStory,
    DrawExtraStartStory, DrawExtraBossBeforeStory, DrawExtraBossAfterStory,
};
