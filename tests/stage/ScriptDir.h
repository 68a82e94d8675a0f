// A scratch folder that a test runs in, so that the game's relative
// "Setfile\..." paths find the scripts the test writes there.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

class ScriptDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/quorin-scripts-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        char* cwd = getcwd(nullptr, 0);
        ASSERT_NE(cwd, nullptr);
        saved_ = cwd;
        free(cwd);
        ASSERT_EQ(chdir(root_.c_str()), 0);
    }
    void TearDown() override {
        if (!saved_.empty()) {
            EXPECT_EQ(chdir(saved_.c_str()), 0);
        }
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    // Writes Setfile/<name> with exactly these bytes.
    void PutScript(const std::string& name, const std::string& bytes) {
        const std::filesystem::path dir = std::filesystem::path(root_) / "Setfile";
        std::filesystem::create_directories(dir);
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    void RemoveScript(const std::string& name) {
        std::error_code ignored;
        std::filesystem::remove(std::filesystem::path(root_) / "Setfile" / name, ignored);
    }

private:
    std::string root_;
    std::string saved_;
};
