// A fresh folder in the system's temporary directory, made the current
// directory for the object's life; at the end the previous directory is
// entered again and the folder removed with all it holds.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

class EnteredScratchDir {
public:
    // The folder is named prefix-XXXXXX.
    explicit EnteredScratchDir(const std::string& prefix) {
        if (char* cwd = getcwd(nullptr, 0)) {
            previous_ = cwd;
            std::free(cwd);
        }
        std::string name = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!mkdtemp(name.data())) return;
        path_ = name;
        entered_ = !previous_.empty() && chdir(path_.c_str()) == 0;
    }
    ~EnteredScratchDir() {
        if (!previous_.empty() && chdir(previous_.c_str()) != 0) std::perror("chdir");
        if (path_.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    EnteredScratchDir(const EnteredScratchDir&) = delete;
    EnteredScratchDir& operator=(const EnteredScratchDir&) = delete;

    // Whether the folder was made and entered, with the way back known.
    bool Entered() const { return entered_; }
    const std::string& path() const { return path_; }
    // Makes a folder below it, with any folders on the way.
    void MakeDir(const std::string& relative) const {
        std::filesystem::create_directories(std::filesystem::path(path_) / relative);
    }

private:
    std::string path_;
    std::string previous_;
    bool entered_ = false;
};

}  // namespace testsupport
