// The check made before the window opens, file by file: every data file one
// byte short is refused, named with the size it must hold; a bad level target
// is named by its level.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "display/assets.h"
#include "test_support.h"

namespace {

using test_support::GameDir;

TEST(StartupCheckTable, EveryFileOneByteShortIsNamedWithItsSize) {
    struct Case {
        const char* file;
        long bytes;
    };
    const Case cases[] = {
        {"maus.bob", 132},      {"level.lst", 14024},    {"pattern.bob", 4608}, {"palette.col", 768},
        {"lvfnt.fnt", 1760},    {"gamefnt.fnt", 560},    {"over.bob", 10988},   {"pause.bob", 9112},
        {"time.bob", 1248},     {"passfnt.fnt", 1512},   {"password.bob", 10988}, {"screen.raw", 64000},
        {"title.raw", 64768},   {"title.fnt", 2368},     {"highfnt.fnt", 2072}, {"highwin.bob", 9000},
        {"high.raw", 64768},
    };
    for (const Case& c : cases) {
        GameDir dir;
        std::vector<uint8_t> bytes = dir.read(std::string("data/") + c.file);
        ASSERT_EQ(static_cast<long>(bytes.size()), c.bytes) << c.file;
        bytes.pop_back();
        dir.write(std::string("data/") + c.file, bytes);
        std::string message = check_data_files(dir.str());
        EXPECT_NE(message.find(c.file), std::string::npos) << c.file << ": " << message;
        EXPECT_NE(message.find(std::to_string(c.bytes)), std::string::npos) << c.file << ": " << message;
    }
}

TEST(StartupCheckTable, AnEmptyFileIsTooShort) {
    GameDir dir;
    dir.write("data/screen.raw", {});
    EXPECT_NE(check_data_files(dir.str()).find("screen.raw is too short: 0 bytes"), std::string::npos)
        << check_data_files(dir.str());
}

TEST(StartupCheckTable, ABadTargetIsNamedByItsLevel) {
    struct Case {
        int level, cell;
    };
    for (Case c : {Case{0, 69}, Case{57, 0}, Case{99, 0}, Case{99, 69}}) {
        GameDir dir;
        std::vector<uint8_t> file = dir.read("data/level.lst");
        file[static_cast<size_t>(24 + 140 * c.level + 2 * c.cell + 1)] = 6;
        int level = c.level;
        dir.write("data/level.lst", file);
        std::string message = check_data_files(dir.str());
        EXPECT_NE(message.find("level " + std::to_string(level) + " "), std::string::npos) << message;
    }
}

// Descriptor 0 is a file like any other: a game started with its standard
// input closed gets it for its first data file and still loads everything.
TEST(StartupCheckTable, LoaderTakesDescriptorZero) {
    GameDir dir;
    test_support::start_headless(dir, "1000 quit\n");
    int saved = dup(0);
    ASSERT_GE(saved, 0);
    close(0);
    uint8_t result = load_game_assets();
    dup2(saved, 0);
    close(saved);
    EXPECT_EQ(result, 0);
    std::vector<uint8_t> pointer = dir.read("data/maus.bob");
    EXPECT_EQ(std::memcmp(PointerImage, pointer.data(), pointer.size()), 0);
    i_shutdown();
}

// Every file the loader opens it closes again: a game loads its assets at
// every game start, and a descriptor kept each time would run out.
TEST(StartupCheckTable, LoaderLeavesNoFileOpen) {
    GameDir dir;
    test_support::start_headless(dir, "1000 quit\n");
    auto open_files = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator{});
    };
    const auto before = open_files();
    EXPECT_EQ(load_game_assets(), 0);
    EXPECT_EQ(open_files(), before);
    i_shutdown();
}

}  // namespace
