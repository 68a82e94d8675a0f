// A small formatted reader for the game's two kinds of script, stage and
// story. Both were always read one line at a time with a formatted-read
// template ("%d, %d, %d\n" and "%d, %s\n"), and the scripts in the wild
// depend on exactly how such a read behaves: where it stops, what it leaves
// in its targets, and when the stream's end flag comes up. The C library's
// own reader gives no guarantees for numbers out of range and none for
// words longer than their buffer, so this one follows the same rules with
// those two holes closed:
//
// - white space is blank, tab, vertical tab, form feed, line feed and
//   carriage return;
// - a blank or a line end in the template skips any white space, also none;
// - any other plain character must be the next byte of the input; when it
//   is not, the byte stays unread and the read stops there;
// - %d skips white space, takes an optional sign and then decimal digits;
//   a value beyond the 32-bit range saturates to it (all its digits are
//   still taken); a sign without a digit is taken and the read stops;
// - %s skips white space and takes a run of non-white bytes. A word longer
//   than its buffer keeps what fits (with the terminating zero) and the rest
//   of the word is passed over;
// - a target the read does not reach keeps its value.
//
// Like the library's reader, a read answers the number of targets it
// filled, or -1 when the input ran out before the first target was reached.
// The end flag of the stream is whatever the reads left: it comes up only
// once a read has tried to look past the last byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct ScanTarget {
    int32_t* number = nullptr;  // for %d
    char* word = nullptr;       // for %s
    std::size_t wordBytes = 0;  // size of word's buffer, the zero included
};

// Reads from stream by the template; targets are taken in order, one per
// conversion. Only %d, %s, white space and plain characters are understood.
int ScanScript(std::FILE* stream, const char* format, const ScanTarget* targets,
               std::size_t targetCount);

// The test every script loop runs before each read.
inline bool ScriptAtEnd(std::FILE* stream) { return std::feof(stream) != 0; }
