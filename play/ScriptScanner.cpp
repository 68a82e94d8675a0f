/*
 * Reads the scripts' formatted lines byte by byte from a C stream, walking the template once and
 * handing each %d or %s to a number or word reader. Every reader skips white space first and
 * pushes back the first byte it does not take, so the next template step meets that byte. Each
 * reader reports filled, mismatch or out of input; ScanScript counts the fills.
 */
#include "play/ScriptScanner.h"

#include <limits>

namespace {

bool IsScriptSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// Passes over white space; answers the first byte after it, left unread, or
// EOF.
int SkipSpace(std::FILE* stream) {
    int c = std::getc(stream);
    while (c != EOF && IsScriptSpace(c)) c = std::getc(stream);
    // When getc hit EOF the stream's end flag is left up, which is what ScriptAtEnd tests.
    if (c != EOF) std::ungetc(c, stream);
    return c;
}

enum class Step { Filled, Mismatch, OutOfInput };

Step ReadNumber(std::FILE* stream, int32_t* target) {
    if (SkipSpace(stream) == EOF) return Step::OutOfInput;
    int c = std::getc(stream);
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        c = std::getc(stream);
    }
    // A sign at the very end of input counts as running out; a sign before a non-digit is taken
    // and only the non-digit is pushed back.
    if (c == EOF) return Step::OutOfInput;
    if (!IsDigit(c)) {
        std::ungetc(c, stream);
        return Step::Mismatch;
    }
    // The magnitude is held just past the 32-bit range; more digits only
    // keep it there, so a line of a million digits costs nothing extra.
    constexpr int64_t kCap = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1;
    int64_t magnitude = 0;
    while (c != EOF && IsDigit(c)) {
        magnitude = magnitude * 10 + (c - '0');
        // With the cap at 2147483648, a run like 99999999999 stops growing after ten digits.
        if (magnitude > kCap) magnitude = kCap;
        c = std::getc(stream);
    }
    if (c != EOF) std::ungetc(c, stream);
    // Capping at max plus one lets -2147483648 come out exact, while +2147483648 saturates to
    // 2147483647.
    const int64_t value = negative ? -magnitude : magnitude;
    if (target != nullptr) {
        *target = value > std::numeric_limits<int32_t>::max()
                      ? std::numeric_limits<int32_t>::max()
                      : static_cast<int32_t>(value);
    }
    return Step::Filled;
}

Step ReadWord(std::FILE* stream, char* word, std::size_t wordBytes) {
    if (SkipSpace(stream) == EOF) return Step::OutOfInput;
    std::size_t kept = 0;
    int c = std::getc(stream);
    while (c != EOF && !IsScriptSpace(c)) {
        // kept + 1 < wordBytes keeps room for the zero: with wordBytes 4, "hello" stores "hel".
        if (word != nullptr && kept + 1 < wordBytes) word[kept++] = static_cast<char>(c);
        c = std::getc(stream);
    }
    if (c != EOF) std::ungetc(c, stream);
    if (word != nullptr && wordBytes > 0) word[kept] = '\0';
    return Step::Filled;
}

}  // namespace

int ScanScript(std::FILE* stream, const char* format, const ScanTarget* targets,
               std::size_t targetCount) {
    int filled = 0;
    std::size_t next = 0;
    bool outOfInput = false;
    for (const char* f = format; *f != '\0'; ++f) {
        if (IsScriptSpace(static_cast<unsigned char>(*f))) {
            SkipSpace(stream);
            continue;
        }
        if (*f == '%' && (f[1] == 'd' || f[1] == 's')) {
            const bool number = f[1] == 'd';
            ++f;
            // More conversions than targets end the read here, before any input is taken for this
            // one.
            if (next >= targetCount) break;
            const ScanTarget& target = targets[next++];
            const Step step = number ? ReadNumber(stream, target.number)
                                     : ReadWord(stream, target.word, target.wordBytes);
            if (step == Step::Filled) {
                ++filled;
                continue;
            }
            outOfInput = step == Step::OutOfInput;
            break;
        }
        // A plain character (a lone '%' included) must come next, as is.
        const int c = std::getc(stream);
        if (c == EOF) {
            outOfInput = true;
            break;
        }
        if (c != static_cast<unsigned char>(*f)) {
            std::ungetc(c, stream);
            break;
        }
    }
    // A mismatch never gives -1, even when nothing was filled.
    return (outOfInput && filled == 0) ? -1 : filled;
}
