// Lays every picture out on one sheet for review: cells side by side on a
// checkerboard, each with the hit circle the game uses drawn at its
// anchor, and the vines as they look when they grow.
//   quorin_contact_sheet <graphics dir> <out.png> [name,name... [zoom]]
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "content/gen/Canvas.h"
#include "content/gen/Text.h"

using namespace gen;

namespace {

// A marker in the cell's own pixels; it is scaled with the cell when drawn.
struct Circle {
    float x, y, r;
    Color c;
};

// Entries appear on the sheet in list order. A zero in cols, rows, cw or ch means one cell
// covering the whole image.
struct Entry {
    const char* file;
    int cols, rows, cw, ch;  // 0 = whole image
    std::vector<Circle> circles = {};
    int firstOverlayCell = -1;  // cells from here use the second circle set
    std::vector<Circle> overlay = {};
};

// Green marks the hit circle, orange the larger boss circle, and cyan small reference points.
const Color kHit = rgb(0, 255, 0, 0.9f), kBoss = rgb(255, 200, 0, 0.9f), kMark = rgb(0, 200, 255, 0.9f);

std::vector<Entry> entries() {
    return {
        {"img_player.png", 7, 1, 75, 75, {{37.5f, 37.5f, 17, kHit}, {27.5f, 12.5f, 2, kMark}}, 3, {{38.5f, 38.5f, 17, kHit}}},
        {"img_effect_playerhitted.png", 8, 1, 100, 100, {{50, 50, 17, kHit}}},
        {"img_ameba.png", 5, 1, 60, 60, {{20, 20, 20, kHit}, {30, 30, 30, kBoss}}},
        {"img_cholesterol.png", 8, 1, 70, 70, {{20, 20, 20, kHit}, {35, 35, 35, kBoss}}},
        {"img_poisonous.png", 4, 1, 45, 80, {{20, 70, 20, kHit}, {40, 70, 40, kBoss}}},
        {"img_sugikahun.png", 4, 1, 50, 50, {{20, 20, 20, kHit}, {25, 25, 25, kBoss}}},
        {"img_virus.png", 4, 1, 90, 90, {{20, 20, 20, kHit}, {45, 45, 45, kBoss}}},
        {"img_worm.png", 6, 1, 65, 100, {{20, 66, 20, kHit}, {50, 66, 50, kBoss}}},
        {"img_bullet_ameba.png", 0, 0, 0, 0, {{13, 13, 13, kHit}}},
        {"img_bullet_cholesterol.png", 0, 0, 0, 0, {{13, 13, 13, kHit}}},
        {"img_bullet_player.png", 0, 0, 0, 0, {{5, 15, 15, kHit}}},
        {"img_bullet_poisonous.png", 4, 1, 35, 35, {{16, 16, 16, kHit}}},
        {"img_bullet_virus.png", 0, 0, 0, 0, {{10, 10, 10, kHit}}},
        {"img_bullet_worm.png", 0, 0, 0, 0, {{23, 23, 23, kHit}}},
        {"img_bullet_arrow.png", 0, 0, 0, 0, {{12, 108, 12, kHit}}},
        {"img_bullet_ivy.png", 1, 16, 30, 30, {{15, 15, 15, kHit}}},
        {"img_bullet_magic.png", 0, 0, 0, 0, {{25, 25, 25, kHit}}},
        {"img_bullet_shadow.png", 6, 1, 500, 500, {{250, 250, 3, kHit}}},
        {"img_bullet_arrow_ex.png", 0, 0, 0, 0, {{25, 125, 25, kHit}}},
        {"img_bullet_ivy_ex.png", 1, 12, 40, 40, {{20, 20, 20, kHit}}},
        {"img_bullet_meat.png", 3, 1, 100, 100, {{50, 50, 50, kHit}}},
        {"img_item.png", 4, 1, 45, 45, {{10, 10, 10, kHit}}},
        {"img_effect_small.png", 7, 1, 100, 100, {{50, 50, 20, kHit}}},
        {"img_effect_middle.png", 8, 1, 300, 300, {{150, 150, 75, kHit}}},
        {"img_effect_big.png", 8, 2, 400, 400, {{200, 200, 150, kHit}}},
        {"img_clear.png", 6, 1, 600, 140, {}},
        {"img_health.png", 0, 0, 0, 0, {}},
        {"img_boss_leraje.png", 5, 2, 96, 192, {{48, 96, 48, kHit}, {8, 176, 3, kMark}, {48, 176, 3, kMark}, {88, 176, 3, kMark}}},
        {"img_boss_buer.png", 8, 3, 150, 150, {{75, 75, 75, kHit}}},
        {"img_boss_lime.png", 8, 5, 150, 120, {{75, 60, 75, kHit}}},
        {"img_boss_parasitelime_stay.png", 6, 1, 300, 300, {{150, 150, 150, kHit}, {70, 230, 3, kMark}, {150, 230, 3, kMark}, {230, 230, 3, kMark}}},
        {"img_boss_parasitelime_ivy.png", 6, 1, 300, 300, {{150, 150, 150, kHit}}},
        {"img_boss_parasitelime_change.png", 8, 3, 300, 300, {{150, 150, 150, kHit}, {150, 150, 60, kBoss}}},
        {"img_boss_parasitelime_ex2.png", 5, 1, 80, 120, {{60, 60, 60, kHit}}},
        {"img_stage_one.png", 0, 0, 0, 0, {}},
        {"img_stage_two.png", 0, 0, 0, 0, {}},
        {"img_stage_three_a.png", 0, 0, 0, 0, {}},
        {"img_stage_extra.png", 0, 0, 0, 0, {}},
        {"img_stage_one_boss.png", 0, 0, 0, 0, {}},
        {"img_stage_two_boss.png", 0, 0, 0, 0, {}},
        {"img_stage_three_boss.png", 0, 0, 0, 0, {}},
        {"img_stage_extra_boss.png", 0, 0, 0, 0, {}},
        {"img_stage_outline.png", 0, 0, 0, 0, {}},
        {"img_warning.png", 6, 1, 600, 160, {}},
        {"img_gameover.png", 6, 1, 600, 160, {}},
        {"img_health_boss.png", 0, 0, 0, 0, {}},
        {"img_health_boss_final.png", 0, 0, 0, 0, {}},
        {"img_title.png", 0, 0, 0, 0, {}},
        {"img_CG_one.png", 0, 0, 0, 0, {}},
        {"img_CG_two.png", 0, 0, 0, 0, {}},
        {"img_CG_three.png", 0, 0, 0, 0, {}},
        {"img_CG_four.png", 0, 0, 0, 0, {}},
        {"img_SCG_quorin.png", 0, 0, 0, 0, {}},
        {"img_SCG_lime.png", 0, 0, 0, 0, {}},
        {"img_box.png", 0, 0, 0, 0, {}},
    };
}

// Each output pixel averages an f×f block with colour weighted by alpha, then divides back, so
// transparent pixels add no colour. Alpha is the block mean. Edges beyond a multiple of f are
// dropped: 501 px at f = 2 gives 250.
Image shrink(const Image& src, int f) {
    if (f <= 1) return src;
    Image out(src.w() / f, src.h() / f);
    for (int y = 0; y < out.h(); ++y)
        for (int x = 0; x < out.w(); ++x) {
            Color acc;
            for (int j = 0; j < f; ++j)
                for (int i = 0; i < f; ++i) {
                    const Color& c = src.at(x * f + i, y * f + j);
                    acc.r += c.r * c.a;
                    acc.g += c.g * c.a;
                    acc.b += c.b * c.a;
                    acc.a += c.a;
                }
            // A block with zero total alpha leaves the output pixel as created.
            if (acc.a > 0) out.at(x, y) = {acc.r / acc.a, acc.g / acc.a, acc.b / acc.a, acc.a / (f * f)};
        }
    return out;
}

// Nearest-neighbour enlarging keeps pixel edges sharp.
Image enlarge(const Image& src, int z) {
    Image out(src.w() * z, src.h() * z);
    for (int y = 0; y < out.h(); ++y)
        for (int x = 0; x < out.w(); ++x) out.at(x, y) = src.at(x / z, y / z);
    return out;
}

// Draws 8 px squares, clipped to the image so a cell at the edge cannot write outside it.
void checker(Image& img, int x0, int y0, int w, int h) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (img.inside(x0 + x, y0 + y))
                img.at(x0 + x, y0 + y) = ((x / 8 + y / 8) % 2) ? rgb(70, 70, 80) : rgb(100, 100, 110);
}

void label(Image& img, const std::string& text, int x, int y) {
    Mask m(img.w(), img.h());
    textMask(m, text, 16, float(x), float(y));
    paintMask(img, m, rgb(255, 255, 255));
}

// Draws a cell turned clockwise by deg about its centre, centred at (px, py).
void drawTurned(Image& dst, const Image& cell, float deg, float px, float py) {
    // Maps backward: each destination offset within r, which covers the cell's half-diagonal, is
    // turned back into cell space and takes the nearest texel. For a 30×30 cell, r = int(21.2) + 1
    // = 22.
    float a = deg * kPi / 180, c = std::cos(a), s = std::sin(a);
    float cx = cell.w() / 2.0f, cy = cell.h() / 2.0f;
    int r = int(std::hypot(cx, cy)) + 1;
    for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x) {
            float u = c * x + s * y + cx, v = -s * x + c * y + cy;
            int iu = int(std::floor(u)), iv = int(std::floor(v));
            if (iu < 0 || iv < 0 || iu >= cell.w() || iv >= cell.h()) continue;
            dst.blend(int(px) + x, int(py) + y, cell.at(iu, iv));
        }
}

// An empty filter takes everything; otherwise any comma-separated part
// found in the name.
bool matches(const std::string& filter, const std::string& name) {
    if (filter.empty()) return true;
    size_t start = 0;
    // Using <= lets the part after the last comma be read. After it, start passes the end and the
    // loop stops. Empty parts, as in "a,,b", are ignored.
    while (start <= filter.size()) {
        size_t end = filter.find(',', start);
        if (end == std::string::npos) end = filter.size();
        std::string part = filter.substr(start, end - start);
        if (!part.empty() && name.find(part) != std::string::npos) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: quorin_contact_sheet <graphics dir> <out.png> [filter]\n");
        return 2;
    }
    std::string dir = argv[1], filter = argc > 3 ? argv[3] : "";
    // Zoom is at least 1, and a non-number also becomes 1.
    int zoom = argc > 4 ? std::max(1, std::atoi(argv[4])) : 1;
    const int W = 2400, pad = 12;
    std::vector<std::pair<Image, std::string>> blocks;
    for (const Entry& e : entries()) {
        if (!matches(filter, e.file)) continue;
        Image src;
        // A missing file is reported and skipped; the sheet is still written.
        if (!Image::loadPng(dir + "/" + e.file, src)) {
            std::fprintf(stderr, "missing %s\n", e.file);
            continue;
        }
        int cols = e.cols ? e.cols : 1, rows = e.rows ? e.rows : 1;
        int cw = e.cw ? e.cw : src.w(), ch = e.ch ? e.ch : src.h();
        int n = cols * rows;
        // Tall one-column strips are laid out sideways, big cells shrunk.
        int f = (cw >= 400 || ch >= 400) ? 2 : 1;
        // A strip wider than 2W at full size is also halved. A zoom above 1 turns shrinking off
        // entirely.
        if (cw * n / f > W * 2 && f == 1) f = 2;
        if (zoom > 1) f = 1;
        // Shown cell size: for example, 400 px cells at f = 2 show as 200.
        int scw = cw * zoom / f, sch = ch * zoom / f;
        // Cells wrap on the sheet independently of the source grid. At scw = 75, (2400 − 12) / 87
        // = 27 cells fit per row.
        int perRow = std::max(1, (W - pad) / (scw + pad));
        int outRows = (n + perRow - 1) / perRow;
        // The 24 px at the top hold the label.
        Image block(std::min(W, perRow * (scw + pad) + pad), outRows * (sch + pad) + 24);
        label(block, std::string(e.file) + (f > 1 ? "  (1/2)" : ""), 4, 16);
        for (int k = 0; k < n; ++k) {
            // Cell k is read in row-major order from the source grid.
            Image cell = src.crop((k % cols) * cw, (k / cols) * ch, cw, ch);
            int bx = pad + (k % perRow) * (scw + pad), by = 24 + (k / perRow) * (sch + pad);
            checker(block, bx, by, scw, sch);
            block.draw(zoom > 1 ? enlarge(cell, zoom) : shrink(cell, f), bx, by);
            // img_player's cells 3..6 use the overlay set, shifted by 1 px.
            const auto& circles = (e.firstOverlayCell >= 0 && k >= e.firstOverlayCell) ? e.overlay : e.circles;
            // Circles are scaled with the cell, so at f = 2 a 17 px hit circle is drawn at 8.5 px.
            float k2 = float(zoom) / f;
            for (const Circle& c : circles) {
                ring(block, bx + c.x * k2, by + c.y * k2, c.r * k2, 1.2f, c.c);
                disc(block, bx + c.x * k2, by + c.y * k2, 1.5f, c.c);
            }
        }
        blocks.push_back({block, e.file});
    }
    // Vines grown as the game places them: segment s sits 30 px further out
    // and shows cell (last - s).
    if (matches(filter, "vines_ivy")) {
        // Segment s shows cell count − 1 − s, so the first segment shows the strip's last cell. It
        // sits 30·(count − s) px out, 480 px for ivy.
        Image block(W, 560);
        label(block, "vines as grown (ivy: 0, +-30, +-75; ivy_ex: 0, +-30, +-60)", 4, 16);
        const char* files[2] = {"img_bullet_ivy.png", "img_bullet_ivy_ex.png"};
        const int sizes[2] = {30, 40}, counts[2] = {16, 12};
        const float angles[2][5] = {{0, 30, -30, 75, -75}, {0, 30, -30, 60, -60}};
        for (int v = 0; v < 2; ++v) {
            Image src;
            if (!Image::loadPng(dir + "/" + files[v], src)) continue;
            float ox = 300 + v * 900.0f, oy = 40;
            // The checker is centred on the vine origin and is 580 px wide.
            checker(block, int(ox - 290), 30, 580, 520);
            for (float deg : angles[v]) {
                float a = deg * kPi / 180;
                for (int s = 0; s < counts[v]; ++s) {
                    int cell = counts[v] - 1 - s;
                    // The first segment has travelled furthest.
                    float d = 30.0f * (counts[v] - s);
                    // At 0° the vine grows straight down. Positive angles swing it left, matching
                    // drawTurned's clockwise turn of each cell.
                    float px = ox - std::sin(a) * d, py = oy + std::cos(a) * d;
                    drawTurned(block, src.crop(0, cell * sizes[v], sizes[v], sizes[v]), deg, px, py);
                }
            }
        }
        blocks.push_back({block, "vines"});
    }
    if (matches(filter, "screens")) {
        // Mock-ups of play: how sprites and panel read over each stage.
        const char* bgs[4] = {"img_stage_one.png", "img_stage_two.png", "img_stage_three_a.png", "img_stage_extra.png"};
        Image block(W, 1240);
        for (int st = 0; st < 4; ++st) {
            // Each mock screen is 800×600. Its left 600×600 holds the background, taken 600 px
            // down in the stage image.
            Image screen(800, 600, rgb(0, 0, 0));
            Image bg, outline, health, bossBar, player, shot, item;
            if (!Image::loadPng(dir + "/" + bgs[st], bg)) continue;
            screen.put(bg.crop(0, 600, 600, 600), 0, 0);
            const char* kinds[6] = {"img_ameba.png", "img_cholesterol.png", "img_poisonous.png",
                                    "img_sugikahun.png", "img_virus.png", "img_worm.png"};
            // dy and the x − 20 offset are the hit-circle centres from entries, so each enemy's
            // hit circle lands on (x, y).
            const int dy[6] = {20, 20, 70, 20, 20, 66};
            const int cw[6] = {60, 70, 45, 50, 90, 65}, ch[6] = {60, 70, 80, 50, 90, 100};
            for (int k = 0; k < 6; ++k) {
                Image e;
                if (!Image::loadPng(dir + "/" + kinds[k], e)) continue;
                int x = 110 + k * 75, y = 120 + (k % 2) * 70;
                screen.draw(e.crop(0, 0, cw[k], ch[k]), x - 20, y - dy[k]);
            }
            const char* bullets[5] = {"img_bullet_ameba.png", "img_bullet_cholesterol.png", "img_bullet_virus.png",
                                      "img_bullet_worm.png", "img_bullet_magic.png"};
            for (int b = 0; b < 5; ++b) {
                Image i;
                if (!Image::loadPng(dir + "/" + bullets[b], i)) continue;
                for (int r = 0; r < 3; ++r) screen.draw(i, 120 + b * 80 + r * 20, 280 + r * 30 + b * 8);
            }
            if (Image::loadPng(dir + "/img_player.png", player)) {
                // Cells 1 and 3 are both offset by their own hit-circle centres (37 and 38), so
                // both frames centre on (300,500).
                screen.draw(player.crop(75, 0, 75, 75), 300 - 37, 500 - 37);
                screen.draw(player.crop(75 * 3, 0, 75, 75), 300 - 38, 500 - 38);
            }
            if (Image::loadPng(dir + "/img_bullet_player.png", shot))
                for (int r = 0; r < 3; ++r) screen.draw(shot, 290 - 5, 475 - 15 - r * 60);
            // The item's hit circle at (10,10) lands on (380,430). The player shot above is placed
            // the same way from its (5,15).
            if (Image::loadPng(dir + "/img_item.png", item)) screen.draw(item.crop(0, 0, 45, 45), 380 - 10, 430 - 10);
            if (Image::loadPng(dir + "/img_stage_outline.png", outline)) screen.draw(outline, 0, 0);
            if (Image::loadPng(dir + "/img_health.png", health)) screen.put(health.crop(0, 40, 200, 90), 600, 435);
            if (Image::loadPng(dir + "/img_health_boss.png", bossBar)) screen.put(bossBar.crop(0, 0, 140, 36), 604, 327);
            label(screen, "Stage 1", 650, 40);
            label(screen, "SCORE", 660, 190);
            label(screen, "Boss : ", 610, 314);
            // Three screens fit per row. The fourth goes on a second row at y 640, within the 1240
            // px block.
            block.put(screen, (st % 3) * 800, (st / 3) * 620 + 20);
        }
        // The boss fights, on their backdrops.
        struct Put {
            const char* file;
            int cw, ch, cell, x, y;
        };
        // A Put with cw = 0 draws the whole image. Otherwise cell is counted row-major over
        // columns of width cw. With Leraje's five columns, cell 8 is column 3, row 1, cropped from
        // (288,192).
        const std::vector<std::vector<Put>> fights = {
            {{"img_stage_one_boss.png", 0, 0, 0, 0, 0}, {"img_bullet_arrow.png", 0, 0, 0, 288, 240},
             {"img_bullet_arrow.png", 0, 0, 0, 248, 200}, {"img_boss_leraje.png", 96, 192, 8, 252, 54}},
            {{"img_stage_two_boss.png", 0, 0, 0, 0, 0}, {"img_boss_buer.png", 150, 150, 6, 225, 125},
             {"img_bullet_meat.png", 100, 100, 0, 100, 330}},
            {{"img_stage_three_boss.png", 0, 0, 0, 0, 0}, {"img_bullet_shadow.png", 500, 500, 3, 47, 50},
             {"img_boss_lime.png", 150, 120, 39, 222, 240}, {"img_bullet_magic.png", 0, 0, 0, 120, 420}},
            {{"img_stage_extra_boss.png", 0, 0, 0, 0, 0}, {"img_bullet_arrow_ex.png", 0, 0, 0, 200, 300},
             {"img_boss_parasitelime_stay.png", 300, 300, 5, 150, 0}, {"img_bullet_meat.png", 100, 100, 1, 250, 330}},
        };
        Image fightsBlock(W, 1260);
        for (size_t fi = 0; fi < fights.size(); ++fi) {
            Image screen(800, 600, rgb(0, 0, 0));
            for (const Put& p : fights[fi]) {
                Image i;
                if (!Image::loadPng(dir + "/" + p.file, i)) continue;
                if (p.cw) {
                    // Columns come from the loaded width, so the grid follows the actual file.
                    int cols = i.w() / p.cw;
                    i = i.crop((p.cell % cols) * p.cw, (p.cell / cols) * p.ch, p.cw, p.ch);
                }
                screen.draw(i, p.x, p.y);
            }
            Image outline;
            if (Image::loadPng(dir + "/img_stage_outline.png", outline)) screen.draw(outline, 0, 0);
            // Three fights fill the top row; the fourth goes below at the left, and the story
            // scene sits beside it at (800,640).
            fightsBlock.put(screen, int(fi % 3) * 800, int(fi / 3) * 620 + 20);
        }
        // A story scene beside the boss: portraits, box and two rows.
        {
            Image screen(800, 600, rgb(0, 0, 0));
            Image outline, q, l, box;
            if (Image::loadPng(dir + "/img_stage_outline.png", outline)) screen.draw(outline, 0, 0);
            if (Image::loadPng(dir + "/img_SCG_quorin.png", q)) screen.draw(q, 440, 150);
            if (Image::loadPng(dir + "/img_SCG_lime.png", l)) screen.draw(l, 10, 150);
            if (Image::loadPng(dir + "/img_box.png", box)) screen.draw(box, 0, 450);
            Mask m(800, 600);
            // The name and two lines of text have baselines from 482 to 542, inside the box drawn
            // at y 450.
            textMask(m, "ライム", 20, 30, 482);
            textMask(m, "「だって、ここはあったかくて居心地がいいの。", 20, 50, 512);
            textMask(m, "ずっと外で、ひとりぼっちだったんだもの。", 20, 70, 542);
            paintMask(screen, m, rgb(255, 255, 255));
            fightsBlock.put(screen, 800, 640);
        }
        blocks.push_back({fightsBlock, "fights"});
        blocks.push_back({block, "screens"});
    }
    int total = 0;
    for (auto& b : blocks) total += b.first.h() + pad;
    // Using max(1, …) keeps the sheet at least one pixel high when the filter matches nothing.
    Image sheet(W, std::max(1, total), rgb(30, 30, 36));
    int y = 0;
    for (auto& b : blocks) {
        sheet.draw(b.first, 0, y);
        y += b.first.h() + pad;
    }
    // Exit status is 2 for a usage error and 1 when the PNG cannot be written; missing inputs only
    // print a message.
    if (!sheet.savePng(argv[2])) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
