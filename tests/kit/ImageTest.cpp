// Images through the file table: cells, transparency, rotation, invalid
// handles and bad files.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>

#include "platform/Headless.h"
#include "platform/Kit.h"
#include "tests/kit/KitFixtures.h"

using namespace kittest;

namespace {

constexpr uint32_t kBlack = 0xFF000000u;

uint32_t CellColour(int k) { return 0xFF000000u | (uint32_t(20 + k * 25) << 16) | (uint32_t(200 - k * 20) << 8) | 0x40u; }

// A 4 x 2 sheet of 10 x 10 cells, each a solid colour of its own.
std::vector<uint32_t> Sheet() {
    std::vector<uint32_t> px(40 * 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) px[y * 40 + x] = CellColour((y / 10) * 4 + x / 10);
    return px;
}

TEST(KitImages, CellsAreCutRowByRowFromTheTopLeftThroughTheFileTable) {
    ScratchDir dir;
    dir.MakeDir("graphics");
    ASSERT_TRUE(WritePng(dir.path() + "/graphics/sheet.png", 40, 20, Sheet()));
    HeadlessKit kit;
    ASSERT_TRUE(kit.up());
    int cells[8];
    // The game writes its paths with '\' and in any case.
    ASSERT_EQ(LoadImageCells("Graphics\\Sheet.png", 8, 4, 2, 10, 10, cells), 0);
    ClearDrawTarget();
    for (int k = 0; k < 8; ++k) {
        EXPECT_NE(cells[k], -1);
        DrawImageAt(100 + k * 20, 100, cells[k], 1);
    }
    FlipScreen();
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(headless::PixelAt(100 + k * 20, 100), CellColour(k)) << "cell " << k;
        EXPECT_EQ(headless::PixelAt(109 + k * 20, 109), CellColour(k)) << "cell " << k;
        EXPECT_EQ(headless::PixelAt(110 + k * 20, 105), kBlack) << "cell " << k << " is 10 wide";
    }
    // A partial sheet: fewer cells than the grid holds is fine.
    int three[3];
    EXPECT_EQ(LoadImageCells("graphics\\sheet.png", 3, 4, 2, 10, 10, three), 0);
    ClearDrawTarget();
    DrawImageAt(-5, -5, three[2], 1);  // partly off the canvas
    FlipScreen();
    EXPECT_EQ(headless::PixelAt(0, 0), CellColour(2));
    EXPECT_EQ(headless::PixelAt(4, 4), CellColour(2));
    EXPECT_EQ(headless::PixelAt(5, 5), kBlack);
}

TEST(KitImages, EveryPngColourTypeDecodesToTheSameColours) {
    ScratchDir dir;
    // Greys on the 0x33 steps survive the palette writer exactly; the 16-bit
    // writer stores linear light, so there only black and white compare.
    std::vector<uint32_t> px = {0xFF000000u, 0xFF333333u, 0xFF999999u, 0xFFFFFFFFu};
    HeadlessKit kit;
    struct Case {
        const char* name;
        uint32_t format;
        bool extremesOnly = false;
    } cases[] = {
        {"rgba", PNG_FORMAT_RGBA},          {"rgb", PNG_FORMAT_RGB},
        {"grey", PNG_FORMAT_GRAY},          {"grey_alpha", PNG_FORMAT_GA},
        {"palette", PNG_FORMAT_RGB_COLORMAP}, {"palette_alpha", PNG_FORMAT_RGBA_COLORMAP},
        {"rgba16", PNG_FORMAT_LINEAR_RGB_ALPHA, true}, {"grey16", PNG_FORMAT_LINEAR_Y, true},
    };
    for (const Case& c : cases) {
        std::string file = std::string(c.name) + ".png";
        ASSERT_TRUE(WritePng(dir.path() + "/" + file, 4, 1, px, c.format)) << c.name;
        int image = LoadImageFile(file.c_str());
        ASSERT_NE(image, -1) << c.name;
        ClearDrawTarget();
        DrawImageAt(10, 10, image, 1);
        FlipScreen();
        for (int i = 0; i < 4; ++i) {
            if (c.extremesOnly && i != 0 && i != 3) continue;
            uint32_t got = headless::PixelAt(10 + i, 10) & 0xFF;
            EXPECT_NEAR(static_cast<int>(got), static_cast<int>(px[i] & 0xFF), 1) << c.name << " pixel " << i;
        }
    }
}

TEST(KitImages, AlphaOfThePngBlendsOverWhatIsBeneath) {
    ScratchDir dir;
    // Left: fully transparent red; middle: half-transparent red; right: opaque red.
    std::vector<uint32_t> px = {0x00FF0000u, 0x80FF0000u, 0xFFFF0000u};
    ASSERT_TRUE(WritePng(dir.path() + "/a.png", 3, 1, px));
    ASSERT_TRUE(WritePng(dir.path() + "/blue.png", 1, 1, {0xFF0000FFu}));
    HeadlessKit kit;
    int a = LoadImageFile("a.png");
    int blue = LoadImageFile("blue.png");
    ClearDrawTarget();
    for (int i = 0; i < 3; ++i) DrawImageAt(50 + i, 50, blue, 1);
    DrawImageAt(50, 50, a, 1);
    FlipScreen();
    EXPECT_EQ(headless::PixelAt(50, 50) & 0xFFFFFF, 0x0000FFu);
    uint32_t mid = headless::PixelAt(51, 50);
    EXPECT_NEAR(static_cast<int>((mid >> 16) & 0xFF), 128, 3);
    EXPECT_NEAR(static_cast<int>(mid & 0xFF), 127, 3);
    EXPECT_EQ(headless::PixelAt(52, 50) & 0xFFFFFF, 0xFF0000u);
}

TEST(KitImages, RotationTurnsClockwiseAboutThePivotPlacedOnTheScreenPoint) {
    ScratchDir dir;
    // A 9 x 41 bar pointing down from its pivot at the top centre.
    std::vector<uint32_t> bar(9 * 41, 0xFFFFFFFFu);
    ASSERT_TRUE(WritePng(dir.path() + "/bar.png", 9, 41, bar));
    HeadlessKit kit;
    int image = LoadImageFile("bar.png");
    ASSERT_NE(image, -1);
    // Down turned clockwise by the angle points along (-sin, cos) on screen.
    for (double degrees : {0.0, 30.0, 90.0, -90.0, 180.0, -75.0}) {
        const double a = degrees * M_PI / 180.0;
        const double dx = -std::sin(a), dy = std::cos(a);
        auto lit = [&](double along) {
            int px = static_cast<int>(std::floor(400 + dx * along));
            int py = static_cast<int>(std::floor(300 + dy * along));
            return (headless::PixelAt(px, py) & 0xFFFFFF) != 0;
        };
        ClearDrawTarget();
        DrawImageRotated(400, 300, 4.5, 0.0, 1.0, a, image, 1, 0);
        FlipScreen();
        EXPECT_TRUE(lit(3)) << degrees;    // the bar starts at the pivot...
        EXPECT_TRUE(lit(38)) << degrees;   // ...reaches along the turned direction
        EXPECT_FALSE(lit(-3)) << degrees;  // and nothing lies behind the pivot
        EXPECT_FALSE(lit(45)) << degrees;
    }
    // Thirty degrees clockwise turns "down" towards down-left.
    ClearDrawTarget();
    DrawImageRotated(400, 300, 4.5, 0.0, 1.0, 0.5235987755982988, image, 1, 0);
    FlipScreen();
    EXPECT_FALSE(LitBox(380, 320, 18, 20).empty());
    EXPECT_TRUE(LitBox(403, 305, 30, 40).empty());
}

TEST(KitImages, InvalidHandlesDrawNothing) {
    ScratchDir dir;
    ASSERT_TRUE(WritePng(dir.path() + "/dot.png", 2, 2, std::vector<uint32_t>(4, 0xFFFFFFFFu)));
    int stale = -1;
    {
        HeadlessKit first;
        stale = LoadImageFile("dot.png");
        ASSERT_NE(stale, -1);
    }
    HeadlessKit kit;
    int font = CreateFontHandle(nullptr, 20, 3);
    ClearDrawTarget();
    for (int handle : {-1, 0, 1, stale, font, 0x7FFFFFFF, static_cast<int>(0x80000001u)}) {
        EXPECT_EQ(DrawImageAt(10, 10, handle, 1), -1) << handle;
        EXPECT_EQ(DrawImageRotated(10, 10, 1, 1, 1.0, 0.5, handle, 1, 0), -1) << handle;
    }
    FlipScreen();
    EXPECT_TRUE(LitBox(0, 0, 800, 600).empty());
}

TEST(KitImages, BadFilesGiveMinusOneAndALogLine) {
    ScratchDir dir;
    auto good = PngBytes(20, 20, std::vector<uint32_t>(400, 0xFF00FF00u));
    WriteFile(dir.path() + "/truncated.png", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2));
    std::vector<uint8_t> corrupt = good;
    for (size_t i = 40; i < corrupt.size(); i += 7) corrupt[i] ^= 0x5A;
    WriteFile(dir.path() + "/corrupt.png", corrupt);
    WriteFile(dir.path() + "/text.png", {'h', 'e', 'l', 'l', 'o'});
    WriteFile(dir.path() + "/empty.png", {});
    WriteFile(dir.path() + "/small.png", good);
    // A tiny file claiming a 16000 x 16000 picture (CRC fixed up, so only
    // the size is wrong with it).
    std::vector<uint8_t> huge = good;
    for (int i : {16, 20}) {
        huge[i] = 0;
        huge[i + 1] = 0;
        huge[i + 2] = 0x3E;
        huge[i + 3] = 0x80;
    }
    uint32_t crc = 0xFFFFFFFFu;
    for (int i = 12; i < 29; ++i) {
        crc ^= huge[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    for (int i = 0; i < 4; ++i) huge[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    WriteFile(dir.path() + "/huge.png", huge);
    HeadlessKit kit;
    for (const char* name : {"missing.png", "truncated.png", "corrupt.png", "text.png", "empty.png", "huge.png"}) {
        EXPECT_EQ(LoadImageFile(name), -1) << name;
        int cells[4] = {7, 7, 7, 7};
        EXPECT_EQ(LoadImageCells(name, 4, 2, 2, 5, 5, cells), -1) << name;
        for (int c : cells) EXPECT_EQ(c, -1) << name;
        EXPECT_NE(dir.Log().find(name), std::string::npos) << name;
    }
    // A grid larger than the image, or a count beyond the grid, fails whole.
    int cells[6] = {7, 7, 7, 7, 7, 7};
    EXPECT_EQ(LoadImageCells("small.png", 6, 3, 2, 10, 10, cells), -1);
    for (int c : cells) EXPECT_EQ(c, -1);
    EXPECT_EQ(LoadImageCells("small.png", 5, 2, 2, 10, 10, cells), -1);
    for (int c : {cells[0], cells[4]}) EXPECT_EQ(c, -1);
    EXPECT_EQ(LoadImageCells("small.png", 4, 2, 2, 10, 10, cells), 0);
    EXPECT_NE(dir.Log().find("too large"), std::string::npos) << dir.Log();
}

}  // namespace
