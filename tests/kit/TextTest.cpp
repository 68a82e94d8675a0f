// Text: placement, Japanese glyphs, weight, the text cache's visible
// behaviour and the on-screen log.
#include <gtest/gtest.h>

#include "platform/Headless.h"
#include "platform/Kit.h"
#include "tests/kit/KitFixtures.h"

using namespace kittest;

namespace {

int LitCount(int x, int y, int w, int h) {
    int n = 0;
    for (bool b : LitMask(x, y, w, h)) n += b;
    return n;
}

TEST(KitText, TheTopLeftOfTheLineBoxLandsOnThePointAndSizeIsThePixelEm) {
    ScratchDir dir;
    HeadlessKit kit;
    const uint32_t white = MakeColor(255, 255, 255);
    int font = CreateFontHandle(nullptr, 20, 3);
    ASSERT_NE(font, -1);
    ClearDrawTarget();
    DrawTextWithFont(100, 200, "H", white, font);
    DrawTextWithFont(300, 200, "\xE3\x81\x82", white, font);  // hiragana a
    FlipScreen();
    Box h = LitBox(60, 160, 100, 100);
    ASSERT_FALSE(h.empty());
    EXPECT_GE(h.x0, 100);
    EXPECT_LE(h.x0, 104);
    EXPECT_GE(h.y0, 200);
    EXPECT_LE(h.y1, 200 + 24);
    EXPECT_LE(h.x1 - h.x0 + 1, 12);  // ASCII is about half the size
    Box a = LitBox(260, 160, 100, 100);
    ASSERT_FALSE(a.empty());
    EXPECT_GE(a.x1 - a.x0 + 1, 14);  // a full-width glyph is about the size
    EXPECT_LE(a.x1 - a.x0 + 1, 21);
    EXPECT_GE(a.y0, 200);
    // The boss name label has 70 px at size 17.
    int small = CreateFontHandle(nullptr, 17, 3);
    ClearDrawTarget();
    DrawTextWithFont(610, 296, "Boss : ", white, small);
    FlipScreen();
    EXPECT_LT(LitBox(600, 280, 200, 60).x1, 680);
}

TEST(KitText, JapaneseRendersDistinctGlyphsNotMissingGlyphBoxes) {
    ScratchDir dir;
    HeadlessKit kit;
    const uint32_t white = MakeColor(255, 255, 255);
    int font = CreateFontHandle(nullptr, 24, 3);
    ASSERT_NE(font, -1);
    ClearDrawTarget();
    DrawTextWithFont(100, 100, "\xE6\x97\xA5", white, font);  // 日
    DrawTextWithFont(200, 100, "\xE6\x9C\xAC", white, font);  // 本
    DrawTextWithFont(300, 100, "\xEE\x80\x80", white, font);  // private use: no glyph
    DrawTextWithFont(400, 100, "\xEE\x80\x81", white, font);  // another one
    FlipScreen();
    auto sun = LitMask(100, 100, 40, 40);
    auto book = LitMask(200, 100, 40, 40);
    auto box1 = LitMask(300, 100, 40, 40);
    auto box2 = LitMask(400, 100, 40, 40);
    EXPECT_GT(LitCount(100, 100, 40, 40), 20);
    EXPECT_NE(sun, book);
    EXPECT_NE(sun, box1);
    EXPECT_NE(book, box1);
    // Sanity of the method: two missing characters look the same.
    EXPECT_EQ(box1, box2);
}

TEST(KitText, ThicknessFourIsHeavierThanThree) {
    ScratchDir dir;
    HeadlessKit kit;
    const uint32_t white = MakeColor(255, 255, 255);
    int regular = CreateFontHandle(nullptr, 20, 3);
    int heavy = CreateFontHandle(nullptr, 20, 4);
    ClearDrawTarget();
    DrawTextWithFont(100, 100, "Story line", white, regular);
    DrawTextWithFont(100, 200, "Story line", white, heavy);
    FlipScreen();
    EXPECT_GT(LitCount(90, 200, 200, 40), LitCount(90, 100, 200, 40) * 11 / 10);
}

TEST(KitText, ColoursEmptyTextsInvalidFontsAndFormatting) {
    ScratchDir dir;
    HeadlessKit kit;
    EXPECT_EQ(MakeColor(255, 255, 0), 0xFFFFFF00u);
    EXPECT_EQ(MakeColor(300, -4, 16), 0xFFFF0010u);
    const uint32_t yellow = MakeColor(255, 255, 0);
    int font = CreateFontHandle(nullptr, 20, 3);
    EXPECT_NE(CreateFontHandle(nullptr, 20, 3), font);  // every call its own handle
    ClearDrawTarget();
    EXPECT_EQ(DrawTextWithFont(10, 10, "", yellow, font), 0);
    EXPECT_EQ(DrawTextWithFont(10, 10, "x", yellow, -1), -1);
    EXPECT_EQ(DrawTextWithFont(10, 10, "x", yellow, 0), -1);
    FlipScreen();
    EXPECT_TRUE(LitBox(0, 0, 800, 600).empty());
    // "%d" of 0 shows "0"; the colour is the one given.
    ClearDrawTarget();
    DrawFormattedTextWithFont(400, 300, yellow, font, "%d", 0);
    FlipScreen();
    Box zero = LitBox(380, 280, 60, 60);
    ASSERT_FALSE(zero.empty());
    bool sawYellow = false;
    for (int y = zero.y0; y <= zero.y1; ++y)
        for (int x = zero.x0; x <= zero.x1; ++x) sawYellow |= headless::PixelAt(x, y) == 0xFFFFFF00u;
    EXPECT_TRUE(sawYellow);
    // The same text drawn again (from the cache) gives the same pixels.
    auto first = LitMask(380, 280, 60, 60);
    ClearDrawTarget();
    DrawFormattedTextWithFont(400, 300, yellow, font, "%d", 0);
    FlipScreen();
    EXPECT_EQ(LitMask(380, 280, 60, 60), first);
}

TEST(KitText, ScreenLogLinesStayOnEveryLaterFrameAndGoToLogTxt) {
    ScratchDir dir;
    HeadlessKit kit;
    SetDefaultFontSize(20);
    ClearDrawTarget();
    FlipScreen();
    EXPECT_TRUE(LitBox(0, 0, 200, 60).empty());
    PrintToScreenLog("error!");
    PrintToScreenLog("%s\n", "error!");
    for (int i = 0; i < 3; ++i) {
        ClearDrawTarget();
        FlipScreen();
        Box b = LitBox(0, 0, 200, 100);
        ASSERT_FALSE(b.empty());
        EXPECT_LT(b.y0, 10);
        EXPECT_GT(b.y1, 30);  // two lines, one below the other
        EXPECT_LT(b.y1, 60);  // and no empty third line
    }
    const std::string log = dir.Log();
    size_t first = log.find("error!");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(log.find("error!", first + 1), std::string::npos);
}

}  // namespace
