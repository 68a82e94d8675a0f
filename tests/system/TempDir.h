// A scratch folder for one test, entered for the test's duration.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

class TempDirTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/quorin-system-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        char* cwd = getcwd(nullptr, 0);
        ASSERT_NE(cwd, nullptr);
        saved = cwd;
        free(cwd);
        ASSERT_EQ(chdir(root.c_str()), 0);
    }
    void TearDown() override {
        if (!saved.empty()) (void)chdir(saved.c_str());
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    // Writes a file below the scratch folder, making its folders.
    void Put(const std::string& relative, const std::string& bytes) {
        std::filesystem::path p = std::filesystem::path(root) / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    void MakeDir(const std::string& relative) {
        std::filesystem::create_directories(std::filesystem::path(root) / relative);
    }

    std::string root;
    std::string saved;
};
