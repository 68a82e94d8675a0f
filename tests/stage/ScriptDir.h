// A scratch folder that a test runs in, so that the game's relative
// "Setfile\..." paths find the scripts the test writes there.
#pragma once

#include <filesystem>
#include <string>

#include "tests/system/TempDir.h"

class ScriptDirTest : public TempDirTest {
protected:
    // Writes Setfile/<name> with exactly these bytes.
    void PutScript(const std::string& name, const std::string& bytes) {
        Put("Setfile/" + name, bytes);
    }
    void RemoveScript(const std::string& name) {
        std::error_code ignored;
        std::filesystem::remove(std::filesystem::path(root) / "Setfile" / name, ignored);
    }
};
