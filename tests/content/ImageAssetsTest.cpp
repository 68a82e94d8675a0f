// Every picture the game loads exists under its exact name, decodes, and
// has the size its cells are cut from; transparency sits where the game
// relies on it.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "content/gen/Canvas.h"
#include "play/Assets.h"
#include "tests/content/ContentFiles.h"

using content_test::runPath;
using gen::Image;

namespace {

// Sizes of the pictures that are not cut into cells, as the game draws them.
const std::map<std::string, std::pair<int, int>> kWholeSizes = {
    {"img_bullet_ameba.png", {26, 26}},      {"img_bullet_cholesterol.png", {26, 26}},
    {"img_bullet_player.png", {10, 30}},     {"img_bullet_virus.png", {20, 20}},
    {"img_bullet_worm.png", {46, 46}},       {"img_bullet_arrow.png", {24, 120}},
    {"img_bullet_magic.png", {50, 50}},      {"img_bullet_arrow_ex.png", {50, 150}},
    {"img_stage_one_boss.png", {600, 600}},  {"img_stage_two_boss.png", {600, 600}},
    {"img_stage_three_boss.png", {600, 600}}, {"img_stage_extra_boss.png", {600, 600}},
    {"img_stage_outline.png", {800, 600}},   {"img_title.png", {800, 600}},
    {"img_CG_one.png", {800, 600}},          {"img_CG_two.png", {800, 600}},
    {"img_CG_three.png", {800, 600}},        {"img_CG_four.png", {800, 600}},
    {"img_SCG_quorin.png", {160, 350}},      {"img_SCG_lime.png", {160, 350}},
    {"img_box.png", {600, 150}},
};

// Keeps the text after the last backslash; with no backslash, find_last_of gives npos and npos + 1
// wraps to 0, so the whole path comes back.
std::string baseName(const std::string& path) { return path.substr(path.find_last_of('\\') + 1); }

// Alpha as an 8-bit value rounded to nearest: an alpha of 0.5 gives 127.5 + 0.5, which is 128.
int alpha8(const Image& img, int x, int y) { return int(img.at(x, y).a * 255.0f + 0.5f); }

}  // namespace

TEST(ImageAssets, EveryListedPictureExistsWithTheSizeItsCellsNeed) {
    // Pins the asset table at 55 entries, so adding or dropping a picture forces this test and
    // kWholeSizes to be looked at again.
    ASSERT_EQ(kImageAssetCount, 55u);
    for (size_t i = 0; i < kImageAssetCount; ++i) {
        const ImageAsset& a = kImageAssets[i];
        SCOPED_TRACE(a.path);
        Image img;
        ASSERT_TRUE(Image::loadPng(runPath(a.path), img)) << "missing or undecodable";
        // A positive cells count marks a sheet, which must be exactly columns by rows cells: 4
        // columns of 32-pixel cells need a width of 128.
        if (a.cells > 0) {
            EXPECT_EQ(a.cells, a.columns * a.rows);
            EXPECT_EQ(img.w(), a.columns * a.cellW);
            EXPECT_EQ(img.h(), a.rows * a.cellH);
        } else {
            // Whole pictures are looked up by bare file name, so each one needs an entry in
            // kWholeSizes or the test fails.
            auto it = kWholeSizes.find(baseName(a.path));
            ASSERT_NE(it, kWholeSizes.end()) << "no agreed size for this picture";
            EXPECT_EQ(img.w(), it->second.first);
            EXPECT_EQ(img.h(), it->second.second);
        }
    }
}

TEST(ImageAssets, SpritesAndBannersHaveTransparentCornersInEveryCell) {
    for (size_t i = 0; i < kImageAssetCount; ++i) {
        const ImageAsset& a = kImageAssets[i];
        std::string name = baseName(a.path);
        // Opaque kinds are left to their own tests; the img_stage prefix also matches
        // img_stage_outline.png, which the outline test checks on its own.
        bool opaqueKind = name.rfind("img_stage", 0) == 0 || name == "img_title.png" || name.rfind("img_CG", 0) == 0 ||
                          name.rfind("img_health", 0) == 0;
        if (opaqueKind) continue;
        SCOPED_TRACE(name);
        Image img;
        ASSERT_TRUE(Image::loadPng(runPath(a.path), img));
        // A whole picture counts as a single cell that spans the image.
        int cols = a.cells ? a.columns : 1, rows = a.cells ? a.rows : 1;
        int cw = a.cells ? a.cellW : img.w(), ch = a.cells ? a.cellH : img.h();
        for (int k = 0; k < cols * rows; ++k) {
            // Cells run left to right, then down: with 3 columns, cell 4 sits at column 1, row 1,
            // so x0 = cw and y0 = ch.
            int x0 = (k % cols) * cw, y0 = (k / cols) * ch;
            // Each of the four corner pixels of every cell may carry at most alpha 16 of 255, not
            // necessarily exactly zero.
            for (auto [dx, dy] : {std::pair{0, 0}, {cw - 1, 0}, {0, ch - 1}, {cw - 1, ch - 1}})
                EXPECT_LE(alpha8(img, x0 + dx, y0 + dy), 16) << "cell " << k << " corner " << dx << "," << dy;
        }
    }
}

TEST(ImageAssets, BackgroundsStillsAndGaugesAreFullyOpaque) {
    // The health gauge is drawn twice a frame: any partial alpha would show.
    for (const char* f : {"img_stage_one.png", "img_stage_two.png", "img_stage_three_a.png", "img_stage_extra.png",
                          "img_stage_one_boss.png", "img_stage_two_boss.png", "img_stage_three_boss.png",
                          "img_stage_extra_boss.png", "img_title.png", "img_CG_one.png", "img_CG_two.png",
                          "img_CG_three.png", "img_CG_four.png", "img_health.png", "img_health_boss.png",
                          "img_health_boss_final.png"}) {
        SCOPED_TRACE(f);
        Image img;
        ASSERT_TRUE(Image::loadPng(std::string(QUORIN_CONTENT_DIR) + "/graphics/" + f, img));
        int bad = 0;
        for (int y = 0; y < img.h(); ++y)
            for (int x = 0; x < img.w(); ++x) bad += alpha8(img, x, y) != 255;
        EXPECT_EQ(bad, 0);
    }
}

TEST(ImageAssets, OutlineLeavesTheOpenFieldClearAndCoversBordersAndPanel) {
    Image img;
    ASSERT_TRUE(Image::loadPng(std::string(QUORIN_CONTENT_DIR) + "/graphics/img_stage_outline.png", img));
    int clear = 0, covered = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            int a = alpha8(img, x, y);
            // Columns 50 to 549 are the open field and must be fully clear; the 50 columns on the
            // left and the 250 on the right must be fully opaque, which makes 300 covered columns
            // per row.
            if (x >= 50 && x < 550) clear += a == 0;
            else covered += a == 255;
        }
    // 500 by 600 clear pixels and 300 by 600 covered ones: every pixel of each region must meet
    // its rule exactly.
    EXPECT_EQ(clear, 500 * 600);
    EXPECT_EQ(covered, 300 * 600);
}

TEST(ImageAssets, BackgroundsTileSeamlesslyAcrossBothJoins) {
    // Cell 0 sits above cell 1 and the pair wraps: the rows that meet at
    // each join must be close, or a line shows every twenty seconds.
    for (const char* f : {"img_stage_one.png", "img_stage_two.png", "img_stage_three_a.png", "img_stage_extra.png"}) {
        SCOPED_TRACE(f);
        Image img;
        ASSERT_TRUE(Image::loadPng(std::string(QUORIN_CONTENT_DIR) + "/graphics/" + f, img));
        // Mean absolute difference per pixel between two rows, summed over the red, green and blue
        // channels.
        auto rowGap = [&](int ya, int yb) {
            double sum = 0;
            for (int x = 0; x < img.w(); ++x) {
                const auto &a = img.at(x, ya), &b = img.at(x, yb);
                sum += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
            }
            return sum / img.w();
        };
        // A typical step between neighbouring rows inside a cell.
        double inside = (rowGap(299, 300) + rowGap(899, 900)) / 2;
        // Rows 299/300 and 899/900 are sample steps inside the two 600-row cells; a join may reach
        // 2.5 times their mean plus 0.02, so a nearly flat image still gets a small allowance.
        EXPECT_LE(rowGap(599, 600), inside * 2.5 + 0.02) << "join inside the file";
        // Row 1199 against row 0 is the wrap, where the last row of cell 1 meets the first row of
        // cell 0.
        EXPECT_LE(rowGap(1199, 0), inside * 2.5 + 0.02) << "wrap from bottom to top";
    }
}

TEST(ImageAssets, BannersUnderTheFrameKeepTheirLetteringInsideTheOpenField) {
    // The warning and clear banners are drawn before the frame, whose side
    // bands would hide anything outside x 50-549.
    for (const char* f : {"img_warning.png", "img_clear.png"}) {
        SCOPED_TRACE(f);
        Image img;
        ASSERT_TRUE(Image::loadPng(std::string(QUORIN_CONTENT_DIR) + "/graphics/" + f, img));
        int hidden = 0;
        for (int y = 0; y < img.h(); ++y)
            for (int x = 0; x < img.w(); ++x) {
                // Taking x modulo 600 means a picture wider than 600 pixels, cut into 600-pixel
                // cells, has every cell checked against the same field bounds.
                int cx = x % 600;
                // Any alpha above zero counts as visible.
                if ((cx < 50 || cx >= 550) && alpha8(img, x, y) > 0) ++hidden;
            }
        EXPECT_EQ(hidden, 0);
    }
}

TEST(ImageAssets, MenuTextStaysReadableOverTheTitleAndEveryBackground) {
    // White and yellow menu text is drawn straight onto these pictures:
    // where it stands they must stay dark and free of bright detail.
    struct Area {
        const char* file;
        int x0, y0, x1, y1;
        // The highest mean luminance allowed over the area, on the 0 to 1 scale of the colour
        // channels.
        double maxMean;
    };
    const Area areas[] = {
        {"img_title.png", 430, 300, 730, 440, 0.15},
        // Backgrounds scroll under the pause menu: all of them counts.
        {"img_stage_one.png", 50, 0, 550, 1200, 0.35},
        {"img_stage_two.png", 50, 0, 550, 1200, 0.35},
        {"img_stage_three_a.png", 50, 0, 550, 1200, 0.35},
        {"img_stage_extra.png", 50, 0, 550, 1200, 0.35},
        {"img_stage_one_boss.png", 130, 245, 470, 395, 0.35},
        {"img_stage_two_boss.png", 130, 245, 470, 395, 0.35},
        {"img_stage_three_boss.png", 130, 245, 470, 395, 0.35},
        {"img_stage_extra_boss.png", 130, 245, 470, 395, 0.35},
    };
    for (const Area& a : areas) {
        SCOPED_TRACE(a.file);
        Image img;
        ASSERT_TRUE(Image::loadPng(std::string(QUORIN_CONTENT_DIR) + "/graphics/" + a.file, img));
        double sum = 0;
        int bright = 0, n = 0;
        for (int y = a.y0; y < a.y1; ++y)
            for (int x = a.x0; x < a.x1; ++x) {
                const auto& c = img.at(x, y);
                // Rec. 709 luma weights applied directly to the channel values.
                double lum = 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
                sum += lum;
                // A pixel above 0.75 luminance counts as bright detail.
                bright += lum > 0.75;
                ++n;
            }
        EXPECT_LE(sum / n, a.maxMean);
        // At most one pixel in 200 may be bright: the 300 by 140 title area holds 42000 pixels,
        // which allows 210.
        EXPECT_LE(bright, n / 200) << "too much bright detail";
    }
}
