// The pause and game-over menu: its rules on their own, and the quirks of
// Escape that only show in the real frame loop.
#include "shell/Menu.h"

#include "play/Assets.h"
#include "shell/Flow.h"
#include "tests/shell/Support.h"

using namespace shelltest;

namespace {

class MenuTest : public HeadlessGame {
protected:
    void SetUp() override {
        HeadlessGame::SetUp();
        sound::decide = LoadSoundFile(WriteSilentWav(TempDir() + "menu_decide.wav", 1).c_str(), 3);
    }
    void InPausedGame(int32_t cursor, int32_t keyWait, int32_t health) {
        game->inGame = 1;
        game->newGame = 0;
        game->paused = 1;
        game->pauseCursor = cursor;
        game->keyWait = keyWait;
        game->stage.battle.health = health;
        game->stage.battle.score = 1234;
        game->stage.bossCountdown = 100;
        game->story.line = 3;
        // Clears every key so that only the case's keys count as held.
        for (uint8_t& k : game->keys) k = 0;
    }
};

struct MenuCase {
    const char* what;
    int32_t cursor, keyWait, health;
    Keys keys;
    bool wantTitle;  // returned to the title
    int32_t wantCursor;
    uint8_t wantPaused;
    int32_t wantKeyWait;
};

// Cursor moves ignore the key wait and stay within 0..1; a confirm needs a wait of 0. NO clears
// the pause and sets the wait to 5, YES leaves for the title and sets it to 15. With a move and a
// confirm together the confirm acts on the cursor the call began with, while the move still lands:
// Up and Z on NO resume, Down and Return on YES return. A cursor of 4 ignores both keys.
TEST_F(MenuTest, CursorAndConfirmFollowTheMenuRules) {
    const MenuCase cases[] = {
        {"Down on YES", 0, 0, 50, {KEY_DOWN}, false, 1, 1, 0},
        {"Up on NO", 1, 0, 50, {KEY_UP}, false, 0, 1, 0},
        {"moves do not wait for the key count", 1, 4, 50, {KEY_UP}, false, 0, 1, 4},
        {"Up on YES stays", 0, 0, 50, {KEY_UP}, false, 0, 1, 0},
        {"NO resumes", 1, 0, 50, {KEY_RETURN}, false, 1, 0, 5},
        {"Up and Return on NO resume, cursor left on YES", 1, 0, 50, {KEY_UP, KEY_Z}, false, 0, 0,
         5},
        {"NO at game over only clears the pause", 1, 0, 0, {KEY_RETURN}, false, 1, 0, 5},
        {"a confirm waits for the key count", 1, 2, 50, {KEY_RETURN}, false, 1, 1, 2},
        {"YES returns to the title", 0, 0, 50, {KEY_Z}, true, 1, 0, 15},
        {"Down and Return on YES still return", 0, 0, 50, {KEY_DOWN, KEY_RETURN}, true, 1, 0, 15},
        {"YES at game over returns", 0, 0, 0, {KEY_RETURN}, true, 1, 0, 15},
        {"an unknown cursor does nothing", 4, 0, 50, {KEY_RETURN, KEY_UP}, false, 4, 1, 0},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Stops the decide sound left over from the previous case.
        StopSoundHandle(sound::decide);
        InPausedGame(c.cursor, c.keyWait, c.health);
        for (uint8_t k : c.keys) game->keys[k] = 1;
        UpdateMenu(*game);
        EXPECT_EQ(game->pauseCursor, c.wantCursor);
        EXPECT_EQ(game->paused, c.wantPaused);
        EXPECT_EQ(game->keyWait, c.wantKeyWait);
        EXPECT_EQ(game->inGame, c.wantTitle ? 0 : 1);
        if (c.wantTitle) {
            EXPECT_EQ(game->newGame, 1);
            EXPECT_EQ(game->stage.battle.health, 130);
            EXPECT_EQ(game->stage.battle.score, 0);
            EXPECT_EQ(game->stage.bossCountdown, 0);
            EXPECT_EQ(game->story.line, 0);
        } else {
            EXPECT_EQ(game->stage.battle.health, c.health);
            EXPECT_EQ(game->story.line, 3);
        }
    }
}

// The question is always drawn; the chosen answer gains ">" and yellow and shifts left, and any
// other cursor draws the question alone.
TEST_F(MenuTest, DrawsTheQuestionAndTheAnswersByCursor) {
    struct Row {
        int64_t x, y;
        const char* text;
        bool yellow;
    };
    const std::vector<Row> want[3] = {
        {{140, 250, "Return to Title?", false}, {250, 300, ">YES", true}, {280, 350, "NO", false}},
        {{140, 250, "Return to Title?", false}, {270, 300, "YES", false}, {260, 350, ">NO", true}},
        {{140, 250, "Return to Title?", false}},
    };
    const int32_t cursors[3] = {0, 1, -1};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cursors[i]);
        game->pauseCursor = cursors[i];
        const auto texts = Record([&] { DrawMenu(*game); }, "DrawTextWithFont");
        ASSERT_EQ(texts.size(), want[i].size());
        for (size_t j = 0; j < texts.size(); ++j) {
            EXPECT_EQ(texts[j].text, want[i][j].text);
            EXPECT_EQ(texts[j].args[0], want[i][j].x);
            EXPECT_EQ(texts[j].args[1], want[i][j].y);
            EXPECT_EQ(texts[j].args[2], want[i][j].yellow ? game->yellow : game->white);
            EXPECT_EQ(texts[j].args[3], game->menuFont);
        }
    }
}

// The cell is (frame / 10) % 6 on the unsigned count: 59 → 5, 60 → 0, 4294967295 → 429496729 % 6 =
// 1, 2147483648 → 214748364 % 6 = 0, and 2147483658 → 1. A signed count would read the highest
// values as negative.
TEST_F(MenuTest, BannerCellFollowsTheUnsignedPassCount) {
    int saved[6];
    for (int i = 0; i < 6; ++i) {
        saved[i] = img_gameover[i];
        img_gameover[i] = 1000 + i;
    }
    const std::pair<uint32_t, int> cases[] = {
        {0, 0}, {9, 0}, {10, 1}, {59, 5}, {60, 0}, {125, 0}, {4294967295u, 1}, {2147483648u, 0}, {2147483658u, 1},
    };
    for (const auto& [frame, cell] : cases) {
        SCOPED_TRACE(frame);
        game->frame = frame;
        const auto images = Record([&] { DrawGameOverBanner(*game); }, "DrawImageAt");
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0].args, (std::vector<int64_t>{0, 80, 1000 + cell, 1}));
    }
    for (int i = 0; i < 6; ++i) img_gameover[i] = saved[i];
}

// The menu in the real loop, from a game started on the title.
class MenuInLoop : public SteppedGame {
protected:
    // Starts the normal run and lets it play until the opening scene shows.
    void StartNormalRun() {
        // Return on the title, then passes with no key until the run is set up and playing.
        Step({KEY_RETURN});
        ASSERT_TRUE(StepUntil([](const Game& g) { return g.inGame == 1 && g.newGame == 0; }));
    }
    // Escape sets the wait to 7, and the following pass lowers it to 6.
    void OpenPause() {
        Step({KEY_ESCAPE});
        Step();
        ASSERT_EQ(game->paused, 1);
        ASSERT_EQ(game->keyWait, 6);
    }
};

TEST_F(MenuInLoop, EscapeHeldThroughYesStartsTheNextGamePaused) {
    StartNormalRun();
    OpenPause();
    Step({KEY_UP});
    Step();
    ASSERT_EQ(game->pauseCursor, 0);
    // Escape and Return held together: Return confirms YES, and Escape in that same pass sets the
    // pause again.
    ASSERT_TRUE(StepUntil([](const Game& g) { return g.inGame == 0; }, {KEY_ESCAPE, KEY_RETURN}));
    // The Escape test of the pass that returned to the title saw Escape.
    EXPECT_EQ(game->paused, 1);
    EXPECT_EQ(game->pauseCursor, 1);

    // The title ignores the flag; the next game opens with the menu and
    // is set up only once the menu is closed.
    ASSERT_TRUE(StepUntil([](const Game& g) { return g.inGame == 1; }, {KEY_RETURN}));
    // Two more passes reach the new game, which stays paused and unset.
    Step();
    Step();
    EXPECT_EQ(game->paused, 1);
    EXPECT_EQ(game->newGame, 1);
    bool menuDrawn = false;
    for (const auto& c : Record([&] { Step(); }, "DrawTextWithFont"))
        menuDrawn |= c.text == "Return to Title?";
    EXPECT_TRUE(menuDrawn);
    // Return confirms NO, which is preselected; the game is set up on the pass after the menu
    // closes.
    ASSERT_TRUE(StepUntil([](const Game& g) { return g.paused == 0; }, {KEY_RETURN}));
    Step();
    EXPECT_EQ(game->newGame, 0);
}

// YES leaves a wait of 15 that the returning pass lowers to 14; held Return then starts the game
// on the 15th title pass, once the wait has run out.
TEST_F(MenuInLoop, AConfirmHeldThroughYesStartsTheNextGameInTheTitlesFifteenthPass) {
    StartNormalRun();
    OpenPause();
    Step({KEY_UP});
    ASSERT_TRUE(StepUntil([](const Game& g) { return g.inGame == 0; }, {KEY_RETURN}));
    ASSERT_EQ(game->keyWait, 14);
    int titlePasses = 0;
    while (game->inGame == 0 && titlePasses < 50) {
        Step({KEY_RETURN});
        ++titlePasses;
    }
    EXPECT_EQ(titlePasses, 15);
}

TEST_F(MenuInLoop, EscapeHeldWhileNoIsConfirmedReopensThePauseInTheSamePass) {
    StartNormalRun();
    OpenPause();
    const int32_t stageFrame = game->stage.stageFrame;
    const int32_t line = game->story.line;
    bool reopened = false;
    for (int i = 0; i < 12; ++i) {
        const int32_t before = game->keyWait;
        // The game is never set running: NO resumes and the held Escape pauses it again within the
        // same pass.
        Step({KEY_ESCAPE, KEY_RETURN});
        EXPECT_EQ(game->paused, 1);
        // NO set the wait to 5, Escape at once to 7, the pass lowered it.
        if (before == 0 && game->keyWait == 6) reopened = true;
    }
    EXPECT_TRUE(reopened);
    // The stage frame and story line stay unchanged, so the game never moved on.
    EXPECT_EQ(game->stage.stageFrame, stageFrame);
    EXPECT_EQ(game->story.line, line);
}

// At zero health the menu opens on NO with the banner drawn last at (0, 80); NO changes nothing,
// and only YES leaves, resetting health and score.
TEST_F(MenuInLoop, GameOverShowsMenuAndBannerUntilYes) {
    StartNormalRun();
    game->stage.battle.health = 0;
    game->stage.battle.score = 700;
    const auto calls = Record([&] { Step(); });
    ASSERT_FALSE(calls.empty());
    // The banner comes last, after the menu.
    size_t lastDraw = 0;
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i].op.rfind("Draw", 0) == 0) lastDraw = i;
    EXPECT_EQ(calls[lastDraw].op, "DrawImageAt");
    EXPECT_EQ(calls[lastDraw].args[0], 0);
    EXPECT_EQ(calls[lastDraw].args[1], 80);

    // "NO" leaves the game-over screen as it is.
    ASSERT_EQ(game->pauseCursor, 1);
    const int32_t stageFrame = game->stage.stageFrame;
    Step({KEY_RETURN}, 3);
    EXPECT_EQ(game->inGame, 1);
    EXPECT_EQ(game->stage.battle.health, 0);
    EXPECT_EQ(game->stage.stageFrame, stageFrame);

    Step({KEY_UP});
    ASSERT_TRUE(StepUntil([](const Game& g) { return g.inGame == 0; }, {KEY_RETURN}));
    EXPECT_EQ(game->stage.battle.health, 130);
    EXPECT_EQ(game->stage.battle.score, 0);
}

}  // namespace
