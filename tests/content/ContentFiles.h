// Helpers shared by the content checks: where the generated files are and
// how to read them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content_test {

// The file the game asks for ("graphics\\img_x.png", "Music\\y.ogg") as it
// lies in the run directory. Pictures share one lower-case folder.
std::string runPath(const std::string& gamePath);

bool readFile(const std::string& path, std::string& out);
std::vector<std::string> readLines(const std::string& path);

// Strict conversion: false when a character has no CP932 form.
bool toCp932(const std::string& utf8, std::string& out);

}  // namespace content_test
