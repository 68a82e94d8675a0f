// The call recorder that other tests use to watch the kit's calls.
#include <gtest/gtest.h>
#include <png.h>

#include "platform/Headless.h"
#include "platform/Kit.h"
#include "tests/kit/KitFixtures.h"

namespace {

// The recorder runs with no kit started and keeps calls even when their handles are invalid (-1,
// 12345). Each record keeps the call's name in op, its integer arguments in args, its doubles in
// reals, and any string in text.
TEST(KitRecorder, RecordsEveryCallWithOrWithoutTheKitAndWithAnyHandle) {
    headless::StartRecording();
    DrawImageAt(3, 4, -1, 1);
    DrawImageRotated(5, 6, 12.0, 108.0, 1.0, 0.5, 77, 1, 0);
    PlaySoundHandle(-1, PLAY_LOOP, 1);
    IsSoundPlaying(12345);
    DrawFormattedTextWithFont(1, 2, 0xFFFFFFFFu, -1, "%d", 42);
    LoadImageFile("graphics\\x.png");
    auto calls = headless::StopRecording();
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].op, "DrawImageAt");
    EXPECT_EQ(calls[0].args, (std::vector<int64_t>{3, 4, -1, 1}));
    EXPECT_EQ(calls[1].op, "DrawImageRotated");
    // The integers are listed in call order with the four doubles taken out, so an argument's
    // index in args is not its position in the parameter list.
    EXPECT_EQ(calls[1].args, (std::vector<int64_t>{5, 6, 77, 1, 0}));
    EXPECT_EQ(calls[1].reals, (std::vector<double>{12.0, 108.0, 1.0, 0.5}));
    EXPECT_EQ(calls[2].args, (std::vector<int64_t>{-1, PLAY_LOOP, 1}));
    EXPECT_EQ(calls[3].op, "IsSoundPlaying");
    // text holds the formatted result, so "%d" with 42 is kept as "42" and not as the format
    // string.
    EXPECT_EQ(calls[4].text, "42");
    EXPECT_EQ(calls[5].text, "graphics\\x.png");
    // Nothing is recorded once stopped.
    DrawImageAt(0, 0, -1, 1);
    // A start followed at once by a stop gives nothing, so the draw made while stopped was dropped
    // and not held back for the next recording.
    headless::StartRecording();
    EXPECT_TRUE(headless::StopRecording().empty());

    // From here a kit is running. ClearDrawTarget and FlipScreen each count as one recorded call.
    kittest::ScratchDir dir;
    kittest::HeadlessKit kit;
    headless::StartRecording();
    ClearDrawTarget();
    FlipScreen();
    calls = headless::StopRecording();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].op, "FlipScreen");
}

TEST(KitRecorder, WithRasterisingOffCallsAreStillCheckedAndRecordedButNothingIsDrawn) {
    kittest::ScratchDir dir;
    ASSERT_TRUE(kittest::WritePng(dir.path() + "/w.png", 4, 4, std::vector<uint32_t>(16, 0xFFFFFFFFu)));
    kittest::HeadlessKit kit;
    int image = LoadImageFile("w.png");
    int font = CreateFontHandle(nullptr, 20, 3);
    // With rasterising off, arguments are still checked (the -1 image is still refused) and every
    // call is recorded.
    headless::SetRasterising(false);
    headless::StartRecording();
    ClearDrawTarget();
    EXPECT_EQ(DrawImageAt(10, 10, image, 1), 0);
    EXPECT_EQ(DrawImageAt(10, 10, -1, 1), -1);  // still refused
    EXPECT_EQ(DrawTextWithFont(10, 40, "text", 0xFFFFFFFFu, font), 0);
    FlipScreen();
    // Five calls: the clear, the three draws (the refused one included) and the flip. The flip
    // still counts as a presented frame even though the canvas stays dark.
    EXPECT_EQ(headless::StopRecording().size(), 5u);
    EXPECT_EQ(headless::FramesPresented(), 1u);
    EXPECT_TRUE(kittest::LitBox(0, 0, 800, 600).empty());
    headless::SetRasterising(true);
    ClearDrawTarget();
    DrawImageAt(10, 10, image, 1);
    FlipScreen();
    EXPECT_EQ(headless::PixelAt(10, 10), 0xFFFFFFFFu);
}

TEST(KitHeadless, TheLastFrameCanBeSavedAsPngAndReadBack) {
    kittest::ScratchDir dir;
    // A two-pixel image: an opaque colour, then a half-transparent white.
    ASSERT_TRUE(kittest::WritePng(dir.path() + "/c.png", 2, 1, {0xFF102030u, 0x80FFFFFFu}));
    kittest::HeadlessKit kit;
    int image = LoadImageFile("c.png");
    ClearDrawTarget();
    DrawImageAt(799, 599, image, 1);  // only its first pixel is on the canvas
    DrawImageAt(0, 0, image, 0);      // opaque copy
    FlipScreen();
    const auto frame = headless::LastFrame();
    // The frame is row-major, 800 wide, so pixel (x, y) is at y * 800 + x. The last pixel, (799,
    // 599), is index 479999.
    ASSERT_EQ(frame.size(), 800u * 600u);
    EXPECT_EQ(frame[599 * 800 + 799], 0xFF102030u);
    EXPECT_EQ(frame[0], 0xFF102030u);
    ASSERT_TRUE(headless::SaveLastFramePng(dir.path() + "/frame.png"));
    png_image read{};
    read.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&read, (dir.path() + "/frame.png").c_str()));
    // BGRA lays out the bytes as B, G, R, A. Read as a little-endian uint32, that is 0xAARRGGBB,
    // the layout the frame uses.
    read.format = PNG_FORMAT_BGRA;
    std::vector<uint32_t> back(800 * 600);
    ASSERT_TRUE(png_image_finish_read(&read, nullptr, back.data(), 0, nullptr));
    EXPECT_EQ(back, frame);
    // Coordinates off the canvas give 0 and do not fail.
    EXPECT_EQ(headless::PixelAt(-1, 0), 0u);
    EXPECT_EQ(headless::PixelAt(800, 0), 0u);
}

}  // namespace
