// The real game binary in a real X server: the title shows, and Down, Down,
// Return on it ends the program with status 0. The keys are synthetic, the
// screenshot comes from the server itself.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// A child process we started; killed on the way out if it still runs.
struct Child {
    pid_t pid = -1;
    ~Child() { Stop(); }
    void Stop() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        for (int i = 0; i < 50 && waitpid(pid, nullptr, WNOHANG) == 0; ++i) SleepMs(20);
        if (waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }
    // The exit status once it has ended within the time, or -1.
    int WaitExit(int timeoutMs) {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        int status = 0;
        while (Clock::now() < end) {
            const pid_t r = waitpid(pid, &status, WNOHANG);
            if (r == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            SleepMs(20);
        }
        return -1;
    }
};

std::vector<char*> Argv(std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

bool OnPath(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Starts Xvfb on a free display of its own choosing; "" when it cannot.
std::string StartXvfb(Child& xvfb) {
    if (!OnPath("Xvfb")) return "";
    int fds[2];
    if (pipe(fds) != 0) return "";
    std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                     "800x600x24", "-nolisten", "tcp", "-noreset"};
    auto argv = Argv(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawnp(&xvfb.pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        xvfb.pid = -1;
        close(fds[0]);
        return "";
    }
    // The server writes its display number once it accepts connections.
    std::string number;
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < end && number.find('\n') == std::string::npos) {
        char c;
        const ssize_t n = read(fds[0], &c, 1);
        if (n == 1) {
            number += c;
        } else if (n == 0 || waitpid(xvfb.pid, nullptr, WNOHANG) == xvfb.pid) {
            break;
        } else {
            SleepMs(10);
        }
    }
    close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
    if (number.empty()) {
        xvfb.Stop();
        return "";
    }
    return ":" + number;
}

int Run(const std::string& command) { return std::system(command.c_str()); }

// A screenshot of the whole screen, as 0xRRGGBB, from the X server's own
// dump format.
struct Shot {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

bool TakeShot(const std::string& display, const std::string& path, Shot& shot) {
    if (Run("DISPLAY=" + display + " xwd -root -silent -out " + path + " 2>/dev/null") != 0)
        return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<uint8_t> data;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
    std::fclose(f);
    if (data.size() < 100) return false;
    auto be32 = [&](size_t i) {
        return static_cast<uint32_t>(data[4 * i]) << 24 | static_cast<uint32_t>(data[4 * i + 1]) << 16 |
               static_cast<uint32_t>(data[4 * i + 2]) << 8 | data[4 * i + 3];
    };
    const uint32_t headerSize = be32(0), width = be32(4), height = be32(5), byteOrder = be32(7),
                   bitsPerPixel = be32(11), bytesPerLine = be32(12), redMask = be32(14),
                   greenMask = be32(15), blueMask = be32(16), colours = be32(19);
    if (bitsPerPixel != 32 || width == 0 || height == 0) return false;
    const size_t start = headerSize + static_cast<size_t>(colours) * 12;
    if (data.size() < start + static_cast<size_t>(bytesPerLine) * height) return false;
    auto channel = [](uint32_t v, uint32_t mask) {
        if (mask == 0) return 0u;
        while ((mask & 1) == 0) {
            mask >>= 1;
            v >>= 1;
        }
        return v & mask & 0xFF;
    };
    shot.width = static_cast<int>(width);
    shot.height = static_cast<int>(height);
    shot.pixels.resize(static_cast<size_t>(width) * height);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = &data[start + static_cast<size_t>(y) * bytesPerLine + 4 * x];
            const uint32_t v = byteOrder == 0
                                   ? (p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24)
                                   : (static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]);
            shot.pixels[static_cast<size_t>(y) * width + x] =
                channel(v, redMask) << 16 | channel(v, greenMask) << 8 | channel(v, blueMask);
        }
    }
    return true;
}

// Pixels of the selected entry's yellow in a rectangle.
int YellowPixels(const Shot& shot, int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y < y1 && y < shot.height; ++y) {
        for (int x = x0; x < x1 && x < shot.width; ++x) {
            const uint32_t c = shot.At(x, y);
            const int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
            if (r > 200 && g > 200 && b < 90) ++count;
        }
    }
    return count;
}

// Starts the game binary from a directory with this environment: the
// test's own, less every display and driver setting, plus `set`.
bool StartGame(Child& game, const std::vector<std::string>& set, const char* dir) {
    std::vector<std::string> args = {QUORIN_BINARY_DIR "/quorin"};
    auto argv = Argv(args);
    // Under the sanitizers the X and font libraries keep allocations until
    // exit, which the leak checker would turn into a failing exit status;
    // our own code's leaks are checked by the in-process tests.
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::vector<std::string> env = set;
    env.push_back("SDL_AUDIODRIVER=dummy");
    env.push_back(std::string("ASAN_OPTIONS=") + (asan && *asan ? std::string(asan) + ":" : "") +
                  "detect_leaks=0");
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        bool keep = true;
        for (const char* drop : {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=",
                                 "SDL_AUDIODRIVER=", "ASAN_OPTIONS="})
            keep = keep && v.rfind(drop, 0) != 0;
        if (keep) env.push_back(v);
    }
    auto envp = Argv(env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir);
    const int rc = posix_spawn(&game.pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) game.pid = -1;
    return rc == 0;
}

// Holds a key long enough for several passes to read it, then lets go and
// waits out the menu's key wait.
void Press(const std::string& display, const std::string& key) {
    ASSERT_EQ(Run("DISPLAY=" + display + " xdotool keydown " + key), 0);
    SleepMs(120);
    ASSERT_EQ(Run("DISPLAY=" + display + " xdotool keyup " + key), 0);
    SleepMs(350);
}

TEST(EndToEnd, TitleShowsAndDownDownReturnQuitsWithStatusZero) {
    Child xvfb;
    const std::string display = StartXvfb(xvfb);
    if (display.empty()) GTEST_SKIP() << "Xvfb cannot start here";
    ASSERT_TRUE(OnPath("xdotool")) << "xdotool is needed (scripts/install-deps.sh)";
    ASSERT_TRUE(OnPath("xwd")) << "xwd is needed (scripts/install-deps.sh)";

    Child game;
    ASSERT_TRUE(StartGame(game, {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11"}, QUORIN_RUN_DIR));

    // The title with ">Game  Start" in yellow at (450, 310).
    const std::string shotPath = QUORIN_BINARY_DIR "/e2e_title.xwd";
    Shot shot;
    int yellow = 0;
    const auto end = Clock::now() + std::chrono::seconds(15);
    while (Clock::now() < end) {
        ASSERT_EQ(game.WaitExit(0), -1) << "the game ended before showing its title";
        if (TakeShot(display, shotPath, shot)) {
            yellow = YellowPixels(shot, 445, 305, 700, 355);
            if (yellow > 40) break;
        }
        SleepMs(200);
    }
    ASSERT_EQ(shot.width, 800);
    ASSERT_EQ(shot.height, 600);
    EXPECT_GT(yellow, 40) << "no yellow \">Game  Start\" on screen; see " << shotPath;
    // The other entries are not selected.
    EXPECT_EQ(YellowPixels(shot, 445, 355, 800, 440), 0);

    Press(display, "Down");
    Press(display, "Down");
    Press(display, "Return");
    EXPECT_EQ(game.WaitExit(5000), 0);
}

// With no display at all the kit cannot start: the program shows nothing
// and ends at once with -1, which the shell sees as 255.
TEST(EndToEnd, WithoutADisplayTheGameEndsAtOnceWithStatus255) {
    const std::string dir = ::testing::TempDir();
    Child game;
    // Pinned to the X driver, so that no console driver of the machine
    // steps in for the missing display.
    ASSERT_TRUE(StartGame(game, {"SDL_VIDEODRIVER=x11"}, dir.c_str()));
    EXPECT_EQ(game.WaitExit(10000), 255);
}

}  // namespace
