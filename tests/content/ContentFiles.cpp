/*
 * Maps the paths the game asks for onto the build's content directory, reads those files back as
 * raw bytes or as lines, and converts UTF-8 text to CP932 strictly through iconv. The content
 * tests use runPath to find a file the game names, readFile or readLines to load it, and toCp932
 * to measure story text as Shift-JIS bytes.
 */
#include "tests/content/ContentFiles.h"

#include <iconv.h>

#include <fstream>
#include <sstream>

namespace content_test {

std::string runPath(const std::string& gamePath) {
    std::string p = gamePath;
    for (char& c : p)
        if (c == '\\') c = '/';
    // Only a leading "Graphics/" is lowered, to "graphics/": "Graphics\\img_x.png" becomes
    // "<content dir>/graphics/img_x.png", while other folders keep their case.
    if (p.rfind("Graphics/", 0) == 0) p[0] = 'g';
    return std::string(QUORIN_CONTENT_DIR) + "/" + p;
}

bool readFile(const std::string& path, std::string& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::ostringstream ss;
    ss << f.rdbuf();
    out = ss.str();
    return true;
}

std::vector<std::string> readLines(const std::string& path) {
    std::string all;
    std::vector<std::string> lines;
    if (!readFile(path, all)) return lines;
    std::istringstream in(all);
    std::string line;
    while (std::getline(in, line)) {
        // Drops the carriage return of CRLF files, so "1, 2, 3\r" is compared like "1, 2, 3".
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool toCp932(const std::string& utf8, std::string& out) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == (iconv_t)-1) return false;
    std::string in = utf8;
    // Twice the input plus 8 bytes of room; if the buffer filled up, iconv would stop with srcLeft
    // non-zero, which the check below treats as failure.
    out.assign(in.size() * 2 + 8, '\0');
    char* src = in.data();
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (r != 0 || srcLeft != 0) return false;  // no lossy or partial conversions
    // Trims the unused tail: the written length is the buffer size minus what iconv left in
    // dstLeft.
    out.resize(out.size() - dstLeft);
    return true;
}

}  // namespace content_test
