// The content as a whole: small enough to ship, and the same bytes every
// time it is generated.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "tests/content/ContentFiles.h"

namespace fs = std::filesystem;

// Sums the sizes of the regular files directly inside the three output folders, without descending
// into subfolders; the lower bound fails on an empty build.
TEST(Generation, TheWholeContentStaysUnderTwentyFiveMegabytes) {
    uintmax_t total = 0;
    for (const char* dir : {"graphics", "Music", "Setfile"})
        for (const auto& e : fs::directory_iterator(fs::path(QUORIN_CONTENT_DIR) / dir))
            if (e.is_regular_file()) total += e.file_size();
    EXPECT_GT(total, 0u);
    EXPECT_LT(total, 25u * 1024 * 1024);
}

TEST(Generation, RunningTheGeneratorAgainGivesTheSameBytes) {
    // A batch of each kind: pictures, effects and the stage plans.
    fs::path out = fs::temp_directory_path() / ("quorin_regen_" + std::to_string(::getpid()));
    // The process id in the folder name keeps runs that happen at the same time from sharing one
    // folder.
    fs::create_directories(out);
    std::string gen = QUORIN_GEN;
    // Each batch runs the generator as a shell command, with the temporary folder as its last
    // argument; a non-zero exit stops the test and names the batch.
    for (const char* args : {"images sprites", "effects", "stages"})
        ASSERT_EQ(std::system((gen + " " + args + " " + out.string()).c_str()), 0) << args;
    int compared = 0;
    for (const auto& e : fs::directory_iterator(out)) {
        std::string name = e.path().filename().string();
        // The extension picks the folder of the build's copy: .png goes to graphics, .wav to
        // Music, and anything else to Setfile.
        std::string folder = name.ends_with(".png") ? "graphics" : name.ends_with(".wav") ? "Music" : "Setfile";
        std::string fresh, built;
        ASSERT_TRUE(content_test::readFile(e.path().string(), fresh));
        ASSERT_TRUE(content_test::readFile(std::string(QUORIN_CONTENT_DIR) + "/" + folder + "/" + name, built)) << name;
        EXPECT_TRUE(fresh == built) << name << " differs from the build's copy";
        ++compared;
    }
    // More than 20 files must have been compared, so a generator that writes few or no files
    // cannot pass by comparing nothing.
    EXPECT_GT(compared, 20);
    fs::remove_all(out);
}
