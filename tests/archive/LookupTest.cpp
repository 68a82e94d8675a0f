// Turning path components into lookup names, walking directories and
// finding entries.
#include <gtest/gtest.h>

#include <cstring>

#include "ArchiveTestSupport.h"

namespace {
using namespace ArchiveTest;

TEST(MakeLookupName, WordCountParityAndUpperCase) {
    Opened o({File("x", {})});
    const struct {
        std::string component;
        uint16_t words;
        std::string bytes;  // the name field up to the word count
        uint64_t length;
    } cases[] = {
        {"abc", 1, std::string("ABC\0", 4), 3},
        {"abcd", 2, std::string("ABCD\0\0\0\0", 8), 4},
        {"", 1, std::string("\0\0\0\0", 4), 0},
        {"a.b\\rest", 1, std::string("A.B\0", 4), 3},
        {"Sub/rest", 1, std::string("SUB\0", 4), 3},
        {"\x95\x5C" "a", 1, std::string("\x95\x5C" "A\0", 4), 3},  // the 0x5C is a trail byte
        {"\x82\x81", 1, std::string("\x82\x81\0\0", 4), 2},         // full-width a stays as it is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.component);
        LookupName n;
        uint64_t length = 99;
        ASSERT_EQ(o.a.MakeLookupName(n, c.component.c_str(), &length), 0);
        EXPECT_EQ(n.wordCount, c.words);
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(n.name), 4u * n.wordCount), c.bytes);
        uint16_t sum = 0;
        for (uint64_t i = 0; i < length; ++i) sum = static_cast<uint16_t>(sum + static_cast<uint8_t>(c.bytes[i]));
        EXPECT_EQ(n.parity, sum);
    }
    LookupName abc;
    o.a.MakeLookupName(abc, "abc", nullptr);
    EXPECT_EQ(abc.parity, 0xC6);
}

TEST(MakeLookupName, ComponentsOfUpTo1023BytesFit) {
    Opened o({File(std::string(1023, 'q'), Text("long")), File(std::string(1024, 'q'), Text("longer"))});
    LookupName n;
    EXPECT_EQ(o.a.MakeLookupName(n, std::string(1023, 'q').c_str(), nullptr), 0);
    EXPECT_EQ(n.wordCount, 256);
    EXPECT_EQ(o.a.MakeLookupName(n, std::string(1024, 'q').c_str(), nullptr), -1);
    EXPECT_EQ(o.Lookup(std::string(1023, 'Q')), "long");
    EXPECT_EQ(o.Lookup(std::string(1024, 'q')), "(none)");  // stored, but too long to look up
    EXPECT_EQ(o.Lookup(std::string(5000, 'q')), "(none)");
}

std::vector<Packer::Entry> Tree() {
    return {
        File("img_player.png", Text("player")),
        File("readme.txt", Text("root readme")),
        File("sub/readme.txt", Text("sub readme")),
        File("sub/sub/readme.txt", Text("sub sub readme")),
        File("dup.txt", Text("first")),
        File("DUP.TXT", Text("second")),
    };
}

TEST(LookUpEntry, PathsAndTheirResults) {
    Opened o(Tree());
    const struct {
        std::string path;
        std::string result;
    } cases[] = {
        {"img_player.png", "player"},
        {"IMG_PLAYER.PNG", "player"},
        {"Img_Player.Png", "player"},
        {"sub\\readme.txt", "sub readme"},
        {"sub/readme.txt", "sub readme"},
        {"SUB\\SUB\\README.TXT", "sub sub readme"},
        {"\\readme.txt", "root readme"},
        {"sub\\\\readme.txt", "root readme"},  // two separators in a row move to the root
        {"sub", "(none)"},                      // a directory is no file
        {"sub\\", "(none)"},
        {"sub\\sub\\", "(none)"},
        {"img_player.png\\x.png", "(none)"},  // a file on the way is no folder
        {"img_player.png\\", "player"},  // a trailing separator after a file's name
        {"sub\\readme.txt/", "sub readme"},
        {"missing.png", "(none)"},
        {"sub\\missing\\readme.txt", "(none)"},
        {"sub\\.\\readme.txt", "(none)"},  // "." inside a path is an ordinary name
        {"dup.txt", "first"},              // the first match in table order
        {"", "(none)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(o.Lookup(c.path), c.result);
        EXPECT_EQ(o.a.currentDir, o.a.dirTable);
    }
}

TEST(LookUpEntry, RestoresTheCurrentDirectoryFoundOrNot) {
    Opened o(Tree(), Version(3));
    ASSERT_EQ(o.a.MoveToDir("sub", 0, nullptr), 0);
    uint8_t* sub = o.a.currentDir;
    ASSERT_NE(sub, o.a.dirTable);
    EXPECT_EQ(o.Lookup("readme.txt"), "sub readme");
    EXPECT_EQ(o.a.currentDir, sub);
    EXPECT_EQ(o.Lookup("\\readme.txt"), "root readme");  // a leading separator starts at the root
    EXPECT_EQ(o.a.currentDir, sub);
    EXPECT_EQ(o.Lookup("sub\\nothing"), "(none)");
    EXPECT_EQ(o.a.currentDir, sub);
    int32_t offset, size;
    EXPECT_EQ(o.a.LocateMember(CP_KIT_LITERAL, "sub\\readme.txt", &offset, &size), 0);
    EXPECT_EQ(o.a.currentDir, sub);
}

TEST(MoveToDir, SpecialPathsRestoreFlagAndLastName) {
    Opened o(Tree());
    EXPECT_EQ(o.a.MoveToDir(".", 0, nullptr), 0);
    EXPECT_EQ(o.a.currentDir, o.a.dirTable);
    EXPECT_EQ(o.a.MoveToDir("..", 0, nullptr), -1);
    EXPECT_EQ(o.a.currentDir, o.a.dirTable);
    ASSERT_EQ(o.a.MoveToDir("sub\\sub", 0, nullptr), 0);
    uint8_t* deep = o.a.currentDir;
    EXPECT_EQ(o.a.MoveToDir("..", 0, nullptr), 0);
    EXPECT_NE(o.a.currentDir, deep);
    EXPECT_EQ(o.a.MoveToDir("\\", 0, nullptr), 0);
    EXPECT_EQ(o.a.currentDir, o.a.dirTable);

    LookupName last;
    EXPECT_EQ(o.a.MoveToDir("sub\\nope\\x", 1, &last), -1);
    EXPECT_EQ(o.a.currentDir, o.a.dirTable);  // restored
    EXPECT_EQ(std::string(reinterpret_cast<char*>(last.name)), "NOPE");
    EXPECT_EQ(o.a.MoveToDir("sub\\nope\\x", 0, nullptr), -1);
    EXPECT_NE(o.a.currentDir, o.a.dirTable);  // left where the walk stopped
    o.a.MoveToDir("/", 0, nullptr);
    EXPECT_EQ(o.a.MoveToDir("sub\\..", 0, nullptr), -1);  // ".." inside a path is a name
}

TEST(LookUpEntry, CaseIsIgnoredForAToZOnly) {
    Packer::Options opt = Version(4);
    opt.codePage = 1252;
    opt.rawNames = true;
    Opened o({File("\xE9t\xE9.txt", Text("summer"))}, opt);
    EXPECT_EQ(o.Lookup("\xE9T\xE9.TXT"), "summer");
    EXPECT_EQ(o.Lookup("\xC9t\xC9.txt"), "(none)");  // é and É differ
}

TEST(LookUpEntry, ShiftJisTrailByte5CIsNoSeparator) {
    // ソ is 0x83 0x5C and 表 is 0x95 0x5C in code page 932.
    const std::string folder = Utf8ToCp932("ソフト");
    const std::string file = Utf8ToCp932("表.txt");
    ASSERT_EQ(folder.substr(0, 2), "\x83\x5C");
    Opened o({File("ソフト/表.txt", Text("table"))}, Version(2));
    EXPECT_EQ(o.Lookup(folder + "\\" + file), "table");
    EXPECT_EQ(o.Lookup(folder + "/" + file), "table");
    EXPECT_EQ(o.Lookup(file), "(none)");
}

}  // namespace
