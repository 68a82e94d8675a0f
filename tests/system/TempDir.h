// A scratch folder for one test, entered for the test's duration.
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/ScratchDir.h"

class TempDirTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scratch.emplace("quorin-system");
        root = scratch->path();
        ASSERT_TRUE(scratch->Entered());
    }
    void TearDown() override { scratch.reset(); }

    // Writes a file below the scratch folder, making its folders.
    void Put(const std::string& relative, const std::string& bytes) {
        std::filesystem::path p = std::filesystem::path(root) / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    void MakeDir(const std::string& relative) { scratch->MakeDir(relative); }

    std::optional<testsupport::EnteredScratchDir> scratch;
    std::string root;
};
