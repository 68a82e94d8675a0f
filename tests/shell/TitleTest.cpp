// The title menu on its own: cursor rules, confirms and what is drawn.
#include "shell/Title.h"

#include "play/Assets.h"
#include "tests/shell/Support.h"

using namespace shelltest;

namespace {

class TitleTest : public HeadlessGame {
protected:
    void SetUp() override {
        HeadlessGame::SetUp();
        sound::decide = LoadSoundFile(WriteSilentWav(TempDir() + "title_decide.wav", 2).c_str(), 3);
        ASSERT_GE(sound::decide, 0);
    }
    // Runs one UpdateTitle on these keys; true when it started "decide".
    bool Update(const Keys& keys) {
        // Only sets keys and never clears them, so callers start from an all-zero keys array for
        // one case's keys not to carry into the next; 1 is the value Snapshot in Support.h counts
        // as a held key.
        for (uint8_t k : keys) game->keys[k] = 1;
        // Record keeps only the PlaySoundHandle calls made during this one update; only a call
        // whose first argument is the decide handle counts, so any other sound the title plays is
        // not read as a confirm.
        for (const auto& c : Record([&] { UpdateTitle(*game); }, "PlaySoundHandle"))
            if (c.args[0] == sound::decide) return true;
        return false;
    }
};

// One row of the menu table: the cursor and key wait set before the update, the keys held for it,
// and the cursor, key wait, inGame, quit and decide sound expected after it.
struct TitleCase {
    const char* what;
    int32_t cursor;
    int32_t keyWait;
    Keys keys;
    int32_t wantCursor;
    int32_t wantKeyWait;
    uint8_t wantInGame;
    uint8_t wantQuit;
    bool wantDecide;
};

TEST_F(TitleTest, CursorAndConfirmFollowTheMenuRules) {
    // The rows expect a cursor move to set keyWait to 7 and a confirm to set it to 20. A keyWait
    // above 0 leaves the keys unread and the wait unchanged (3 stays 3). With Down and Return, the
    // row from cursor 0 starts the extra run, while the row from cursor 1 only moves onto Quit.
    const TitleCase cases[] = {
        {"Down on Game Start", 0, 0, {KEY_DOWN}, 1, 7, 0, 0, false},
        {"Up on Game Start does not wrap", 0, 0, {KEY_UP}, 0, 0, 0, 0, false},
        {"Down on Quit does not wrap", 2, 0, {KEY_DOWN}, 2, 0, 0, 0, false},
        {"Up on Extra Start", 1, 0, {KEY_UP}, 0, 7, 0, 0, false},
        {"Down on Extra Start", 1, 0, {KEY_DOWN}, 2, 7, 0, 0, false},
        {"Up wins over Down on Extra Start", 1, 0, {KEY_UP, KEY_DOWN}, 0, 7, 0, 0, false},
        {"Return starts the normal run", 0, 0, {KEY_RETURN}, 0, 20, 1, 0, true},
        {"Z starts the normal run", 0, 0, {KEY_Z}, 0, 20, 1, 0, true},
        {"Down and Return on Game Start start the extra run", 0, 0, {KEY_DOWN, KEY_RETURN}, 1, 20,
         1, 0, true},
        {"Up and Return on Extra Start start the normal run", 1, 0, {KEY_UP, KEY_Z}, 0, 20, 1, 0,
         true},
        {"Down and Return on Extra Start only move onto Quit", 1, 0, {KEY_DOWN, KEY_RETURN}, 2, 7,
         0, 0, false},
        {"Return on Quit quits", 2, 0, {KEY_RETURN}, 2, 20, 1, 1, true},
        {"Up and Return on Quit still quit", 2, 0, {KEY_UP, KEY_RETURN}, 1, 20, 1, 1, true},
        {"keys are ignored while the key wait runs", 0, 3, {KEY_DOWN, KEY_RETURN}, 0, 3, 0, 0,
         false},
        {"an unknown cursor does not move", 7, 0, {KEY_DOWN}, 7, 0, 0, 0, false},
        {"Escape does nothing", 0, 0, {KEY_ESCAPE}, 0, 0, 0, 0, false},
    };
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Stopping the sound first makes it idle in every case, because a decide sound that is
        // still playing is not started again.
        StopSoundHandle(sound::decide);
        // Clears what the previous case's confirm may have set, so each row is judged on its own.
        game->inGame = 0;
        game->quit = 0;
        for (uint8_t& k : game->keys) k = 0;
        game->titleCursor = c.cursor;
        game->keyWait = c.keyWait;
        const bool decide = Update(c.keys);
        EXPECT_EQ(game->titleCursor, c.wantCursor);
        EXPECT_EQ(game->keyWait, c.wantKeyWait);
        EXPECT_EQ(game->inGame, c.wantInGame);
        EXPECT_EQ(game->quit, c.wantQuit);
        EXPECT_EQ(decide, c.wantDecide);
    }
}

TEST_F(TitleTest, DecideStillPlayingIsNotRestarted) {
    // With decide already playing, a confirm still sets inGame and keyWait, but Update sees no new
    // PlaySoundHandle for it and returns false.
    PlaySoundHandle(sound::decide, PLAY_BACKGROUND, 1);
    ASSERT_EQ(IsSoundPlaying(sound::decide), 1);
    EXPECT_FALSE(Update({KEY_RETURN}));
    EXPECT_EQ(game->inGame, 1);
    EXPECT_EQ(game->keyWait, 20);
}

struct Text {
    int64_t x, y;
    std::string text;
    bool yellow;
};

TEST_F(TitleTest, DrawsTheThreeEntriesWithTheSelectedOneInYellow) {
    // Indexed by cursor: the selected entry gains a leading '>' and sits 20 pixels further left,
    // so 470 becomes 450 and 535 becomes 515, and it is the only one drawn in yellow.
    const std::vector<Text> want[3] = {
        {{450, 310, ">Game  Start", true}, {470, 350, "Extra Start", false}, {535, 390, "Quit", false}},
        {{470, 310, "Game  Start", false}, {450, 350, ">Extra Start", true}, {535, 390, "Quit", false}},
        {{470, 310, "Game  Start", false}, {470, 350, "Extra Start", false}, {515, 390, ">Quit", true}},
    };
    // Cursors -1 and 3 lie outside the three entries: the title image is still drawn once, but no
    // text is.
    for (int32_t cursor = -1; cursor <= 3; ++cursor) {
        SCOPED_TRACE(cursor);
        game->titleCursor = cursor;
        const auto calls = Record([&] { DrawTitle(*game); });
        const auto images = CallsOf(calls, "DrawImageAt");
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0].args, (std::vector<int64_t>{0, 0, img_title, 1}));
        const auto texts = CallsOf(calls, "DrawTextWithFont");
        if (cursor < 0 || cursor > 2) {
            EXPECT_TRUE(texts.empty());
            continue;
        }
        ASSERT_EQ(texts.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            const Text& w = want[cursor][i];
            EXPECT_EQ(texts[i].text, w.text);
            EXPECT_EQ(texts[i].args[0], w.x);
            EXPECT_EQ(texts[i].args[1], w.y);
            // The colour argument is compared with the Game's own yellow and white values rather
            // than with fixed numbers.
            EXPECT_EQ(texts[i].args[2], w.yellow ? game->yellow : game->white);
            EXPECT_EQ(texts[i].args[3], game->menuFont);
        }
    }
}

}  // namespace
