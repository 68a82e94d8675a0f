// The kit's life cycle, frame loop, keys, on-screen log and script files.
#include "platform/Kit.h"

#include <chrono>
#include <cstdarg>
#include <cstring>
#include <deque>
#include <thread>

#include "archive/ArchiveFiles.h"
#include "platform/Headless.h"
#include "platform/kit/Activity.h"
#include "platform/kit/KitInternal.h"
#include "platform/kit/Pacer.h"
#include "platform/system/CodePage.h"
#include "platform/system/FileLayer.h"
#include "platform/system/Services.h"

namespace kit {

// The one shared state of the kit, used by the other kit files through St(). InitKit and EndKit
// replace it wholesale.
State& St() {
    static State state;
    return state;
}

namespace {

// Settings calls made at any time land here. InitKit copies them into the state, so a change
// reaches the running kit only at the next InitKit.
Settings& Pending() {
    static Settings settings;
    return settings;
}

// Both the pacer and the vsync check are replaced in InitKit with the requested refresh rate;
// PaceWindow uses them.
FramePacer& Pacer() {
    static FramePacer pacer;
    return pacer;
}

VsyncCheck& Vsync() {
    static VsyncCheck check;
    return check;
}

// Lines of the on-screen log, oldest first. They outlive a frame: the kit
// draws them over every frame it presents.
std::deque<std::string>& ScreenLog() {
    static std::deque<std::string> lines;
    return lines;
}
// Cap on stored lines, enforced by PrintToScreenLog. DrawScreenLog trims further to what fits on
// the canvas.
constexpr size_t kScreenLogMax = 64;

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SleepUntilNs(int64_t wakeNs) {
    std::this_thread::sleep_until(
        std::chrono::steady_clock::time_point(std::chrono::nanoseconds(wakeNs)));
}

// Lines are spaced by the default font size plus 4, with a floor of 8. With size 16 that is 20
// pixels, so a 600-pixel canvas keeps the newest 30 lines and drops older ones for good.
void DrawScreenLog() {
    auto& lines = ScreenLog();
    if (lines.empty()) return;
    int lineHeight = St().settings.defaultFontSize + 4;
    if (lineHeight < 8) lineHeight = 8;
    const size_t fit = static_cast<size_t>(kCanvasH / lineHeight);
    while (lines.size() > fit) lines.pop_front();
    int y = 0;
    for (const auto& line : lines) {
        DrawLogLine(2, y, line);
        y += lineHeight;
    }
}

// Frees the texture, renderer, window and surface in that order, since the canvas belongs to the
// renderer. The pointers are nulled, so a second call does nothing.
void ReleaseVideo() {
    State& s = St();
    if (s.canvas) SDL_DestroyTexture(s.canvas);
    if (s.renderer) SDL_DestroyRenderer(s.renderer);
    if (s.window) SDL_DestroyWindow(s.window);
    if (s.surface) SDL_FreeSurface(s.surface);
    s.canvas = nullptr;
    s.renderer = nullptr;
    s.window = nullptr;
    s.surface = nullptr;
}

// The software renderer draws into this surface, which HeadlessCapture copies at each FlipScreen.
// No video subsystem is started.
bool StartHeadlessVideo() {
    State& s = St();
    s.surface = SDL_CreateRGBSurfaceWithFormat(0, kCanvasW, kCanvasH, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s.surface) return false;
    s.renderer = SDL_CreateSoftwareRenderer(s.surface);
    return s.renderer != nullptr;
}

bool StartWindowVideo() {
    State& s = St();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        LogLine(std::string("No display: ") + SDL_GetError());
        return false;
    }
    // Without a display SDL falls back to drivers that show nothing. A
    // player must see the game, so only an explicit request gets them.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")) &&
        !(requested && !SDL_strcasecmp(requested, driver))) {
        LogLine(std::string("No display: only the ") + driver + " video driver is available");
        return false;
    }
    Uint32 flags = SDL_WINDOW_SHOWN;
    SDL_Rect place{static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED), kCanvasW,
                   kCanvasH};
    if (!s.settings.windowed) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        // Created at the desktop's size from the start: an X server without
        // a window manager never resizes a window for full screen, and the
        // renderer would then draw for a size the window does not have.
        SDL_Rect desk;
        if (SDL_GetDisplayBounds(0, &desk) == 0 && desk.w > 0 && desk.h > 0) place = desk;
    }
    s.window = SDL_CreateWindow("Quorin", place.x, place.y, place.w, place.h, flags);
    if (!s.window) {
        LogLine(std::string("The window cannot be created: ") + SDL_GetError());
        return false;
    }
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(s.window);
    int displayHz = 0;
    // displayHz stays 0 when the display's mode cannot be read; ShouldUseVsync decides from it and
    // the requested rate.
    if (display >= 0 && SDL_GetDesktopDisplayMode(display, &mode) == 0) displayHz = mode.refresh_rate;
    s.vsync = ShouldUseVsync(displayHz, s.settings.refreshRate);
    Uint32 rflags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    if (s.vsync) rflags |= SDL_RENDERER_PRESENTVSYNC;
    s.renderer = SDL_CreateRenderer(s.window, -1, rflags);
    // With no accelerated renderer the kit falls back to software, which is paced by the frame
    // timer instead of vsync.
    if (!s.renderer) {
        s.vsync = false;
        s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (!s.renderer) {
        LogLine(std::string("The renderer cannot be created: ") + SDL_GetError());
        return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(s.renderer, &info) == 0) {
        // The renderer may not honour the vsync request, so its reported flags decide.
        if (!(info.flags & SDL_RENDERER_PRESENTVSYNC)) s.vsync = false;
        LogLine(std::string("Renderer: ") + info.name + ", display " + std::to_string(displayHz) +
                " Hz, " + (s.vsync ? "vsync" : "frame timer"));
    }
    // All drawing goes into this fixed-size target texture, and PresentWindow scales it into the
    // window.
    s.canvas = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                 kCanvasW, kCanvasH);
    if (s.canvas) {
        SDL_SetTextureBlendMode(s.canvas, SDL_BLENDMODE_NONE);
        SDL_SetRenderTarget(s.renderer, s.canvas);
    } else {
        // Without render targets the renderer scales each draw itself.
        SDL_RenderSetLogicalSize(s.renderer, kCanvasW, kCanvasH);
    }
    if (!s.settings.windowed) SDL_ShowCursor(SDL_DISABLE);
    return true;
}

bool StartFileLayer() {
    State& s = St();
    if (s.settings.archiveLookup) {
        // A non-zero answer from ArchiveFiles::StartUp is taken to mean it is already running, and
        // InitKit then fails.
        if (ArchiveFiles::StartUp() != 0) {
            LogLine("The archive layer is already started");
            return false;
        }
        s.archiveStarted = true;
        InstallFileOperations(ArchiveFiles::Operations());
    } else {
        InstallFileOperations(PlainFileOperations());
    }
    // 3072 bytes of UTF-16 is 1536 units. The last unit is forced to zero, so the saved directory
    // is terminated even if the call filled the buffer.
    std::vector<char16_t> buf(3072 / sizeof(char16_t), u'\0');
    s.savedWorkDir.clear();
    if (FileOperations().getWorkDirBounded(buf.data(), 3072) == 0) {
        buf.back() = u'\0';
        s.savedWorkDir = buf.data();
    }
    return true;
}

// Restores the working directory saved at start and shuts the archive layer only if StartFileLayer
// started it. It then reinstalls plain file operations, so files can still be read with the kit
// down.
void StopFileLayer() {
    State& s = St();
    if (!s.savedWorkDir.empty()) FileOperations().setWorkDir(s.savedWorkDir.c_str());
    s.savedWorkDir.clear();
    if (s.archiveStarted) ArchiveFiles::ShutDown();
    s.archiveStarted = false;
    InstallFileOperations(PlainFileOperations());
}

void PresentWindow() {
    State& s = St();
    if (s.canvas) {
        SDL_SetRenderTarget(s.renderer, nullptr);
        SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
        SDL_RenderClear(s.renderer);
        int outW = kCanvasW, outH = kCanvasH;
        SDL_GetRendererOutputSize(s.renderer, &outW, &outH);
        // Letterbox: the largest 4:3 rectangle centred in the output.
        int64_t w = outW, h = static_cast<int64_t>(outW) * kCanvasH / kCanvasW;
        if (h > outH) {
            h = outH;
            w = static_cast<int64_t>(outH) * kCanvasW / kCanvasH;
        }
        SDL_Rect dst{static_cast<int>((outW - w) / 2), static_cast<int>((outH - h) / 2),
                     static_cast<int>(w), static_cast<int>(h)};
        // Nearest sampling is used only for whole multiples such as 1600 x 1200; the 1440 x 1080
        // case above is filtered linearly.
        bool exact = (w % kCanvasW == 0) && (h % kCanvasH == 0);
        SDL_SetTextureScaleMode(s.canvas, exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        SDL_RenderCopy(s.renderer, s.canvas, nullptr, &dst);
        SDL_RenderPresent(s.renderer);
        // The canvas is made the target again so the next frame's drawing goes into it.
        SDL_SetRenderTarget(s.renderer, s.canvas);
    } else {
        SDL_RenderPresent(s.renderer);
    }
}

// With vsync the present call paces the loop while VsyncCheck watches the present times. Once it
// reports vsync broken, the kit switches to the frame timer for the rest of the run.
void PaceWindow() {
    State& s = St();
    if (s.vsync) {
        Vsync().Presented(NowNs());
        if (!Vsync().Broken()) return;
        s.vsync = false;
        SDL_RenderSetVSync(s.renderer, 0);
        LogLine("Vsync does not hold the frame rate; using the frame timer");
        Pacer().Reset();
    }
    SleepUntilNs(Pacer().NextWake(NowNs()));
}

}  // namespace

void LogLine(const std::string& line) {
    std::string text = line;
    text += '\n';
    WriteLogUtf8(text.c_str());
}

std::string FormatV(const char* format, va_list ap) {
    if (!format) return std::string();
    char buf[1024];
    int n = std::vsnprintf(buf, sizeof buf, format, ap);
    if (n < 0) return std::string();
    // vsnprintf returns the full length, so longer output keeps only the first 1023 bytes; the
    // buffer's last byte is the terminator.
    return std::string(buf, static_cast<size_t>(n) < sizeof buf ? static_cast<size_t>(n) : sizeof buf - 1);
}

std::u16string WidePath(const std::string& path) { return Utf8ToUtf16(path); }

bool ReadWholeHandle(FileHandle h, std::vector<uint8_t>& out, std::string& why) {
    out.clear();
    const FileOperationTable& ops = FileOperations();
    int64_t size = -1;
    // Seeks to the end (origin 2) for the size and back to the start (origin 0). A failure in
    // either step fails the read.
    if (ops.setPosition(h, 0, 2) == 0) size = ops.getPosition(h);
    if (size < 0 || ops.setPosition(h, 0, 0) != 0) {
        why = "its size cannot be read";
        return false;
    }
    // Empty files and files over 1 GiB are refused. The data is read as one item, so a short read
    // counts as failure and clears out.
    if (size == 0) {
        why = "it is empty";
        return false;
    }
    if (size > (int64_t(1) << 30)) {
        why = "it is too large";
        return false;
    }
    out.resize(static_cast<size_t>(size));
    if (ops.readData(out.data(), static_cast<uint64_t>(size), 1, h) != 1) {
        why = "it cannot be read";
        out.clear();
        return false;
    }
    return true;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, std::string& why) {
    out.clear();
    const FileOperationTable& ops = FileOperations();
    std::u16string wide = WidePath(path);
    FileHandle h = ops.openFile(wide.c_str(), 0, 1, 0);
    if (!h) {
        why = "cannot be opened";
        return false;
    }
    const bool ok = ReadWholeHandle(h, out, why);
    ops.closeFile(h);
    return ok;
}

}  // namespace kit

using namespace kit;

// --- Settings ----------------------------------------------------------------

int SetArchiveLookup(int on) {
    Record("SetArchiveLookup", {on});
    Pending().archiveLookup = on != 0;
    return 0;
}

int SetArchiveFileExtension(const char* ext) {
    Record("SetArchiveFileExtension", {}, {}, ext);
    std::u16string wide = Utf8ToUtf16(ext ? ext : "");
    ArchiveFiles::UseExtension(wide.c_str());
    return 0;
}

int ChangeWindowMode(int windowed) {
    Record("ChangeWindowMode", {windowed});
    Pending().windowed = windowed != 0;
    return 0;
}

int RequestScreenMode(int width, int height, int colourBits, int refreshRate) {
    // Only the refresh rate is kept, and only when positive; the other arguments are just
    // recorded.
    Record("RequestScreenMode", {width, height, colourBits, refreshRate});
    if (refreshRate > 0) Pending().refreshRate = refreshRate;
    return 0;
}

// --- Life cycle --------------------------------------------------------------

int InitKit() {
    Record("InitKit", {});
    State& s = St();
    // A second InitKit while the kit is up fails without touching the running state.
    if (s.up) return -1;
    // The default font size is the one setting that survives the state reset, here and in EndKit.
    int fontSize = s.settings.defaultFontSize;
    s = State();
    s.settings = Pending();
    s.settings.defaultFontSize = fontSize;
    s.headless = headless::Enabled();
    if (s.headless) HeadlessReset();
    // Log.txt belongs in the directory the kit starts in.
    CloseLog();

    if (SDL_Init(0) != 0) {
        LogLine(std::string("SDL cannot start: ") + SDL_GetError());
        return -1;
    }
    bool video = s.headless ? StartHeadlessVideo() : StartWindowVideo();
    // Each failure unwinds only what was started, in reverse order, so InitKit can be tried again.
    if (!video) {
        ReleaseVideo();
        SDL_Quit();
        return -1;
    }
    if (!StartFileLayer()) {
        StopFileLayer();
        ReleaseVideo();
        SDL_Quit();
        return -1;
    }
    SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.renderer);
    TextStartUp();
    SoundStartUp(!s.headless);
    Vsync() = VsyncCheck(s.settings.refreshRate);
    Pacer() = FramePacer(s.settings.refreshRate);
    // up is set last, so calls that check it stay inert until every part has started.
    s.up = true;
    LogLine(std::string("Kit started") + (s.headless ? " (headless)" : ""));
    return 0;
}

int EndKit() {
    Record("EndKit", {});
    State& s = St();
    // Ending a kit that is not up returns 0 without doing anything.
    if (!s.up) return 0;
    // Sound first: it stops the device and the streaming thread and closes
    // the tracks it keeps open through the file layer.
    SoundShutDown();
    ImagesShutDown();
    TextShutDown();
    StopFileLayer();
    ReleaseVideo();
    SDL_Quit();
    ScreenLog().clear();
    // The frame count is kept across the reset so FramesPresented still answers after EndKit.
    uint64_t frames = s.frames;
    int fontSize = s.settings.defaultFontSize;
    s = State();
    s.frames = frames;
    s.settings.defaultFontSize = fontSize;
    LogLine("Kit ended");
    CloseLog();
    return 0;
}

int PumpMessages() {
    Record("PumpMessages", {});
    State& s = St();
    if (!s.up) return -1;
    // Headless mode reads no SDL events. The key script alone decides when the window closes, and
    // once closed it stays closed.
    if (s.headless) {
        if (HeadlessClosed()) s.closed = true;
        return s.closed ? -1 : 0;
    }
    WindowActivity& activity = s.activity;
    SDL_Event e;
    while (SDL_PollEvent(&e)) activity.OnEvent(e);
    bool waited = false;
    // While the window is inactive the whole game stands still.
    while (activity.Inactive()) {
        waited = true;
        if (SDL_WaitEvent(&e)) activity.OnEvent(e);
    }
    if (activity.Closed()) s.closed = true;
    // Time spent waiting is not frame time, so the pacer is reset rather than left to count it.
    if (waited) Pacer().Reset();
    return s.closed ? -1 : 0;
}

int SelectDrawTarget(int target) {
    Record("SelectDrawTarget", {target});
    // Only the back buffer (-2) exists; any other target fails.
    return target == -2 ? 0 : -1;
}

int ClearDrawTarget() {
    Record("ClearDrawTarget", {});
    State& s = St();
    if (!s.up) return -1;
    if (PixelsOff()) return 0;
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.renderer);
    return 0;
}

int FlipScreen() {
    Record("FlipScreen", {});
    State& s = St();
    if (!s.up) return -1;
    // The screen log is drawn last so it lies over the game's frame.
    DrawScreenLog();
    TextFrameDone();
    // The frame is counted before the capture, so ScriptIndex moves to the next key-script entry
    // as this frame is presented.
    ++s.frames;
    // Headless frames neither present nor sleep, so runs go as fast as the game logic, and sound
    // advances by the frame tick alone.
    if (s.headless) {
        HeadlessCapture(s.surface);
        SoundFrameTick();
        return 0;
    }
    PresentWindow();
    SoundFrameTick();
    PaceWindow();
    return 0;
}

// --- On-screen log -----------------------------------------------------------

int PrintToScreenLog(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    std::string text = FormatV(format, ap);
    va_end(ap);
    Record("PrintToScreenLog", {}, {}, text.c_str());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // Trailing newlines are already stripped, so "a\nb\n" gives the lines a and b, and an empty
    // text still adds one empty line.
    size_t start = 0;
    auto& lines = ScreenLog();
    while (true) {
        size_t nl = text.find('\n', start);
        std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        // A CR before each LF is dropped too, so CRLF text splits the same way.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        LogLine("Screen: " + line);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    while (lines.size() > kScreenLogMax) lines.pop_front();
    return 0;
}

// --- Keys --------------------------------------------------------------------

int ReadAllKeys(uint8_t keys[256]) {
    Record("ReadAllKeys", {});
    if (!keys) return -1;
    // The keys are zeroed before the up check, so a kit that is not started answers -1 with no key
    // held.
    std::memset(keys, 0, 256);
    State& s = St();
    if (!s.up) return -1;
    if (s.headless) {
        HeadlessKeys(keys);
        return 0;
    }
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    for (int i = 0; i < count; ++i) {
        if (!state[i]) continue;
        // A 0 answer from ScanCodeFromSdl is skipped, so byte 0 is never set.
        uint8_t code = ScanCodeFromSdl(i);
        if (code) keys[code] = 1;
    }
    return 0;
}

// --- Script files ------------------------------------------------------------

std::FILE* OpenTextStream(const char* path) {
    Record("OpenTextStream", {}, {}, path);
    // A null or empty path returns nullptr without a log line.
    if (!path || !*path) return nullptr;
    // Regular files only: a FIFO or a folder named like a script must not
    // block the open or be read as an empty script.
    std::FILE* f = OpenHostTextFile(path);
    if (!f) LogLine(std::string("Script ") + path + " cannot be opened");
    return f;
}
