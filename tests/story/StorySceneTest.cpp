// The six story scenes as the kit sees them: which pictures, where the box
// and the label stand, which rows in which font, and the one sound of the
// closing scene.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Headless.h"
#include "platform/Kit.h"
#include "platform/system/CodePage.h"
#include "play/Assets.h"
#include "shell/Story.h"
#include "tests/support/Recording.h"

namespace {

using testsupport::CallsOf;
using testsupport::Record;

// Runs each of the six story scenes from kStoryScenes against one Story and reads what the
// headless kit recorded, so pictures, box, label, text rows and the closing sound are checked as
// kit calls. Handle runs kCgOne to kBox as 201 to 207, in the same order as images_, and SetUp
// gives the image globals these values and final_broken the value 301, so a handle in a recorded
// call names the exact asset. Draw sets the line and records one scene call. CallsOf then filters
// that recording by operation. Text rows are told from the label by y: rows start at 495 and step
// by 30.
enum Handle : int {
    kCgOne = 201, kCgTwo, kCgThree, kCgFour, kQuorin, kLime, kBox,
    kTextFont = 101, kBoldFont = 102, kFinalBroken = 301,
};

// Gives the scene images and the sound handles of their own, so that a
// recorded call says which picture it drew, and puts them back afterwards.
class StorySceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 7; ++i) saved_[i] = *images_[i];
        // Index i gets kCgOne + i, so img_box at index 6 gets 207, which is kBox; this only holds
        // while images_ and the enum list the handles in the same order.
        for (int i = 0; i < 7; ++i) *images_[i] = kCgOne + i;
        savedSound_ = sound::final_broken;
        sound::final_broken = kFinalBroken;
        // Each test gets a fresh Story. The two font handles differ so that the fourth argument of
        // a DrawTextWithFont call tells the regular font from the bold one.
        story = std::make_unique<Story>();
        story->textFont = kTextFont;
        story->boldFont = kBoldFont;
        // Thirty lines of code 0 per script unless a test says otherwise.
        for (auto& codes : story->codes) codes.assign(30, 0);
    }
    // Restores the real handles so that later suites in the same program do not draw with the
    // swapped values.
    void TearDown() override {
        for (int i = 0; i < 7; ++i) *images_[i] = saved_[i];
        sound::final_broken = savedSound_;
    }

    // The line is set before recording because the scene reads story->line to choose its pictures
    // and rows. Only the kit calls made during that one scene call are returned.
    std::vector<headless::KitCall> Draw(int scene, int32_t line) {
        story->line = line;
        return Record([&] { kStoryScenes[scene](*story); });
    }

    std::unique_ptr<Story> story;

private:
    // Pointers to the globals the scenes draw with, in the order SetUp numbers them.
    int* images_[7] = {&img_CG_one,     &img_CG_two, &img_CG_three, &img_CG_four,
                       &img_SCG_quorin, &img_SCG_lime, &img_box};
    int saved_[7] = {};
    // Holds the real final_broken handle between SetUp and TearDown.
    int savedSound_ = -1;
};

struct PictureCase {
    int scene;
    int32_t line;
    // Compared as one vector, so the drawing order matters as much as the positions.
    std::vector<std::vector<int64_t>> images;  // x, y, handle, in drawing order
};

TEST_F(StorySceneTest, EachLineDrawsItsPicturesAndThenTheBox) {
    const std::vector<int64_t> wideBox{100, 450, kBox}, narrowBox{0, 450, kBox};
    const std::vector<int64_t> quorin{440, 150, kQuorin}, lime{10, 150, kLime};
    const PictureCase cases[] = {
        {0, 0, {wideBox}},
        {0, 1, {{0, 0, kCgOne}, wideBox}},
        {0, 9, {{0, 0, kCgOne}, wideBox}},
        {0, 10, {{0, 0, kCgTwo}, wideBox}},
        {0, 25, {{0, 0, kCgTwo}, wideBox}},
        {1, 2, {quorin, narrowBox}},
        {1, 3, {quorin, lime, narrowBox}},
        {2, 0, {quorin, lime, narrowBox}},
        {2, 8, {quorin, lime, narrowBox}},
        {2, 9, {quorin, narrowBox}},
        {3, 0, {wideBox}},
        {3, 1, {{330, 100, kQuorin}, wideBox}},
        {4, 0, {quorin, lime, narrowBox}},
        {4, 12, {quorin, lime, narrowBox}},
        {5, 9, {{0, 0, kCgThree}, wideBox}},
        {5, 10, {{0, 0, kCgFour}, wideBox}},
        {5, 20, {{0, 0, kCgFour}, wideBox}},
        {5, 21, {wideBox}},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE("scene " + std::to_string(c.scene) + " line " + std::to_string(c.line));
        std::vector<std::vector<int64_t>> images;
        for (const auto& call : CallsOf(Draw(c.scene, c.line), "DrawImageAt")) {
            // The first three arguments are x, y and handle. The fourth must be 1 on every image
            // call.
            EXPECT_EQ(call.args.at(3), 1) << "transparency on";
            images.push_back({call.args.at(0), call.args.at(1), call.args.at(2)});
        }
        EXPECT_EQ(images, c.images);
    }
}

struct LabelCase {
    int scene;
    int32_t code;
    // When drawn is false the scene must issue no text call at all, and x, y and text go
    // unchecked.
    bool drawn;
    int x, y;
    const char* text;
};

TEST_F(StorySceneTest, LabelStandsByTheBoxAndCodeOneSitsHigherBesideThePanel) {
    // The label x is 30 right of the box: 30 in the narrow-box scenes and 130 in the others. Code
    // 1 in scenes 1, 2 and 4 stands at y 460 instead of 465. Code 2 still draws a call with empty
    // text. Codes 9 and -1 draw nothing.
    const LabelCase cases[] = {
        {0, 1, true, 130, 465, "妖精"},
        {1, 1, true, 30, 460, "妖精"},
        {2, 1, true, 30, 460, "妖精"},
        {4, 1, true, 30, 460, "妖精"},
        {3, 1, true, 130, 465, "妖精"},
        {5, 1, true, 130, 465, "妖精"},
        {1, 3, true, 30, 465, "少年"},
        {2, 5, true, 30, 465, "ライム"},
        {0, 0, true, 130, 465, "? ? ? ?"},
        {3, 4, true, 130, 465, "お母さん"},
        {0, 2, true, 130, 465, ""},
        {1, 9, false, 0, 0, nullptr},
        {5, -1, false, 0, 0, nullptr},
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE("scene " + std::to_string(c.scene) + " code " + std::to_string(c.code));
        // Every line of the script gets the case's code, so the label depends only on c.code.
        story->codes[c.scene].assign(30, c.code);
        // Line 25 has no rows in any scene, so any text drawn is the label.
        const auto texts = CallsOf(Draw(c.scene, 25), "DrawTextWithFont");
        if (!c.drawn) {
            EXPECT_TRUE(texts.empty());
            continue;
        }
        ASSERT_EQ(texts.size(), 1u);
        // The arguments are x, y, colour and font, and the label always uses story->white and the
        // regular font.
        EXPECT_EQ(texts[0].args, (std::vector<int64_t>{c.x, c.y, story->white, kTextFont}));
        EXPECT_EQ(texts[0].text, c.text);
    }
}

TEST_F(StorySceneTest, LinePastTheScriptShowsNoLabel) {
    story->codes[5].assign(3, 1);
    const auto texts = CallsOf(Draw(5, 5), "DrawTextWithFont");
    ASSERT_EQ(texts.size(), 1u);  // the one row of line 5, no label
    // 495 is the y of row 0, so this call is the line's own row and not a label.
    EXPECT_EQ(texts[0].args.at(1), 495);
}

struct RowCase {
    int scene;
    int32_t line;
    std::vector<std::vector<int64_t>> rows;  // x, y, font
};

TEST_F(StorySceneTest, RowsStandWhereTheirSceneLaysThemOut) {
    // Code 99 draws no label, as codes 9 and -1 show above, so every recorded text is a dialogue
    // row.
    for (auto& codes : story->codes) codes.assign(30, 99);  // no labels: every text is a row
    const RowCase cases[] = {
        {0, 0, {{150, 495, kTextFont}}},
        {0, 18, {{150, 495, kTextFont}, {170, 525, kTextFont}, {170, 555, kTextFont}}},
        {0, 4, {{150, 495, kTextFont}, {150, 525, kTextFont}, {150, 555, kTextFont}}},
        {0, 21, {}},
        {1, 6, {{50, 495, kTextFont}, {70, 525, kTextFont}, {70, 555, kTextFont}}},
        {1, 15, {}},
        {2, 9, {{50, 495, kTextFont}}},
        {3, 0, {{150, 495, kTextFont}, {150, 525, kTextFont}}},
        {4, 6, {{50, 495, kTextFont}, {70, 525, kTextFont}}},
        {5, 3, {{150, 495, kTextFont}, {170, 525, kTextFont}, {150, 555, kTextFont}}},
        {5, 10, {{150, 495, kBoldFont}}},
        {5, 22, {{150, 495, kTextFont}, {200, 525, kTextFont}}},
        {5, 23, {{220, 525, kTextFont}}},
        {5, 24, {}},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE("scene " + std::to_string(c.scene) + " line " + std::to_string(c.line));
        std::vector<std::vector<int64_t>> rows;
        for (const auto& call : CallsOf(Draw(c.scene, c.line), "DrawTextWithFont")) {
            rows.push_back({call.args.at(0), call.args.at(1), call.args.at(3)});
            // The row index comes back from y. For example, y 555 gives (555 - 495) / 30 = 2, and
            // that index looks up the expected text. A null entry means the row is drawn with
            // empty text.
            const int row = static_cast<int>(call.args.at(1) - 495) / 30;
            const char* expected = StoryText(c.scene, c.line, row);
            EXPECT_EQ(call.text, expected != nullptr ? expected : "");
        }
        EXPECT_EQ(rows, c.rows);
    }
}

TEST_F(StorySceneTest, ClosingSceneStartsFinalBrokenOnceAtLineSevenAndNeverAgain) {
    int plays = 0;
    // Three passes of the same line on the same Story: only the first may play the sound.
    for (int pass = 0; pass < 3; ++pass) {
        const auto calls = Draw(5, 7);
        std::vector<std::string> order;
        for (const auto& call : calls) {
            if (call.op == "PlaySoundHandle") {
                // The arguments are the handle, PLAY_BACKGROUND and 1.
                EXPECT_EQ(call.args, (std::vector<int64_t>{kFinalBroken, PLAY_BACKGROUND, 1}));
                ++plays;
            }
            // Image calls are dropped so that the order shows only text and sound calls.
            if (call.op != "DrawImageAt") order.push_back(call.op);
        }
        if (pass == 0) {
            // After the label, before the line's (empty) row.
            EXPECT_EQ(order, (std::vector<std::string>{"DrawTextWithFont", "IsSoundPlaying",
                                                       "PlaySoundHandle", "DrawTextWithFont"}));
        }
        // soundPlayed is 1 after every pass, so the scene sets it on the first play and leaves it
        // set.
        EXPECT_EQ(story->soundPlayed, 1);
    }
    EXPECT_EQ(plays, 1);

    // A second closing scene in the same run of the program is silent.
    for (int32_t line = 0; line < 24; ++line) {
        for (const auto& call : Draw(5, line)) EXPECT_NE(call.op, "PlaySoundHandle");
    }
}

// Each table row must name a scene in range, fit 50 CP932 bytes, and convert back to UTF-8
// unchanged. The scene drawing its line must also show its text at y 495 + 30 * row.
TEST_F(StorySceneTest, EveryDialogueRowFitsFiftyShiftJisBytesAndIsShownByItsScene) {
    for (std::size_t i = 0; i < kStoryTextCount; ++i) {
        const StoryRow& row = kStoryText[i];
        const std::string text(reinterpret_cast<const char*>(row.text));
        SCOPED_TRACE("scene " + std::to_string(row.scene) + " line " + std::to_string(row.line) +
                     " row " + std::to_string(row.row) + ": " + text);
        ASSERT_GE(row.scene, 0);
        ASSERT_LT(row.scene, kStoryScripts);
        const std::string cp932 = Utf8ToCp932(text);
        EXPECT_LE(cp932.size(), 50u);
        // A character with no CP932 code turns into "?", which would make the round trip differ.
        EXPECT_EQ(Cp932ToUtf8(cp932), text) << "every character has a Shift-JIS code";

        bool shown = false;
        for (const auto& call : CallsOf(Draw(row.scene, row.line), "DrawTextWithFont")) {
            // SetUp's code 0 draws the label at y 465, which never equals 495 + 30 * row, so the
            // label cannot be mistaken for the row.
            if (call.args.at(1) == 495 + 30 * row.row && call.text == text) shown = true;
        }
        EXPECT_TRUE(shown) << "the scene has no place for this row";
        // EXPECT_EQ on two const char* compares pointers, so StoryText must return the table's own
        // string, not a copy.
        EXPECT_EQ(StoryText(row.scene, row.line, row.row), reinterpret_cast<const char*>(row.text));
    }
}

TEST_F(StorySceneTest, EveryRowTheScenesLayOutHasDialogueButTheTwoEmptyOnes) {
    for (auto& codes : story->codes) codes.assign(30, 99);  // no labels
    // For each scene, lines below this count must each draw at least one row.
    const int32_t linesWithText[kStoryScripts] = {21, 15, 13, 4, 7, 24};
    for (int scene = 0; scene < kStoryScripts; ++scene) {
        for (int32_t line = 0; line < linesWithText[scene]; ++line) {
            SCOPED_TRACE("scene " + std::to_string(scene) + " line " + std::to_string(line));
            const auto rows = CallsOf(Draw(scene, line), "DrawTextWithFont");
            EXPECT_FALSE(rows.empty());
            const bool emptyLine = (scene == 2 && line == 9) || (scene == 5 && line == 7);
            for (const auto& row : rows) EXPECT_EQ(row.text.empty(), emptyLine);
        }
    }
    // Three rows say again what another one said.
    auto same = [](int s1, int l1, int r1, int s2, int l2, int r2) {
        // The comparison is by content, so a repeated row may be a separate string. A null on
        // either side counts as not the same.
        const char* a = StoryText(s1, l1, r1);
        const char* b = StoryText(s2, l2, r2);
        return a != nullptr && b != nullptr && std::string(a) == b;
    };
    EXPECT_TRUE(same(5, 16, 0, 5, 5, 0));
    EXPECT_TRUE(same(5, 21, 0, 0, 0, 0));
    EXPECT_TRUE(same(3, 2, 1, 2, 0, 1));
}

}  // namespace
