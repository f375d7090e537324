// Where the game's files live (the data beside the executable or in an
// install's share folder, the player's files in the XDG folders), the old
// table taken along once, the settings file, screenshots and the integer
// scaling's rectangle.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <vector>

#include "platform/host_files.h"
#include "platform/paths.h"
#include "platform/png_write.h"
#include "platform/screenshot.h"
#include "platform/sdl_layout.h"
#include "platform/settings.h"
#include "test_support.h"

namespace {

using test_support::GameDir;
namespace fs = std::filesystem;

TEST(Paths, DataFoundBesideTheExecutableOrInTheInstallsShareFolder) {
    GameDir dir;  // dir/data holds the data: a build tree
    EXPECT_EQ(find_game_dir(dir.str()), dir.str());
    fs::create_directories(dir.file("usr/games"));
    fs::create_directories(dir.file("usr/share/pelorix"));
    fs::rename(dir.file("data"), dir.file("usr/share/pelorix/data"));
    EXPECT_EQ(fs::path(find_game_dir(dir.file("usr/games").string())).lexically_normal(),
              dir.file("usr/share/pelorix"));
    // Neither: the executable's folder, where the start-up check names what is missing.
    EXPECT_EQ(find_game_dir(dir.file("usr").string()), dir.file("usr").string());
}

TEST(Paths, PlayersFoldersFollowTheXdgVariables) {
    struct Case {
        std::map<std::string, std::string> env;
        const char* user_dir;
        const char* config_dir;
    };
    const Case cases[] = {
        {{{"HOME", "/home/a"}}, "/home/a/.local/share/pelorix", "/home/a/.config/pelorix"},
        {{{"HOME", "/home/a"}, {"XDG_DATA_HOME", "/d"}, {"XDG_CONFIG_HOME", "/c"}}, "/d/pelorix", "/c/pelorix"},
        // Empty or relative values count as unset.
        {{{"HOME", "/home/a"}, {"XDG_DATA_HOME", ""}, {"XDG_CONFIG_HOME", "rel"}},
         "/home/a/.local/share/pelorix", "/home/a/.config/pelorix"},
    };
    for (const Case& c : cases) {
        FilePlaces places = per_user_places("/opt/p", [&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        });
        EXPECT_EQ(places.game_dir, "/opt/p");
        EXPECT_EQ(places.user_dir, c.user_dir);
        EXPECT_EQ(places.config_dir, c.config_dir);
        EXPECT_EQ(settings_path(places), std::string(c.config_dir) + "/settings.ini");
    }
    EXPECT_EQ(settings_path(one_directory_places("/g")), "/g/settings.ini");
}

TEST(Paths, GameNamesLandInTheirFolders) {
    GameDir dir;
    const std::string game = dir.str(), user = dir.file("user").string(), config = dir.file("config").string();
    set_file_places({game, user, config});
    EXPECT_EQ(host_path("data\\screen.raw"), game + "/data/screen.raw");
    EXPECT_EQ(host_path("data\\high.lst"), user + "/high.lst");
    EXPECT_EQ(host_path("pelorix.tmp"), user + "/pelorix.tmp");
    EXPECT_EQ(host_path("pelorix.cfg"), game + "/pelorix.cfg");  // none in the config folder
    fs::create_directories(config);
    dir.write("config/pelorix.cfg", {1});
    EXPECT_EQ(host_path("pelorix.cfg"), config + "/pelorix.cfg");
    EXPECT_EQ(host_path("..\\x"), "");
    set_file_root(game);  // --game-dir: everything in one folder
    EXPECT_EQ(host_path("data\\high.lst"), game + "/data/high.lst");
    EXPECT_EQ(host_path("pelorix.cfg"), game + "/pelorix.cfg");
}

TEST(Paths, AnOldTableIsTakenAlongOnceAndTheFolderMadeOnTheFirstSave) {
    GameDir dir;
    const std::string user = dir.file("home/.local/share/pelorix").string();
    dir.write("data/high.lst", std::vector<uint8_t>(225, 'o'));
    test_support::start_headless(dir);
    set_file_places({dir.str(), user, dir.file("home/.config/pelorix").string()});
    EXPECT_EQ(dir.read("home/.local/share/pelorix/high.lst"), std::vector<uint8_t>(225, 'o'));
    EXPECT_EQ(static_cast<int>(fs::status(user).permissions()), 0700);
    // The player's own table is never replaced by the old one again.
    dir.write("home/.local/share/pelorix/high.lst", std::vector<uint8_t>(225, 'n'));
    set_file_places({dir.str(), user, ""});
    EXPECT_EQ(dir.read("home/.local/share/pelorix/high.lst"), std::vector<uint8_t>(225, 'n'));
    // Without an old table the folder waits for the first save, which makes it.
    fs::remove_all(dir.file("home"));
    fs::remove(dir.file("data/high.lst"));
    set_file_places({dir.str(), user, ""});
    EXPECT_FALSE(fs::exists(user));
    EXPECT_TRUE(i_file_replace("data\\high.lst", "x", 1));
    EXPECT_EQ(dir.read("home/.local/share/pelorix/high.lst").size(), 1u);
    i_shutdown();
}

TEST(Settings, LinesSetTheirFieldsAndBadOnesAreNamedOnce) {
    const std::string text =
        "; a comment\n"
        "[window]\n"
        "width = 1280\n"
        "height = 960\n"
        "x = -20\n"
        "y = 40\n"
        "fullscreen = yes\n"
        "scale = integer\n"
        "[sound]\n"
        "mute = true\n"
        "volume = 35\n"
        "[game]\n"
        "pause_on_focus_loss = off\n"
        "just some words\n"      // line 14: not a setting
        "[window]\n"
        "width = 100\n"          // line 16: below the minimum
        "scale = blurry\n"       // line 17: no such mode
        "[sound]\n"
        "volume = 101\n"         // line 19: out of range
        "colour = blue\n";       // line 20: unknown
    PlatformOptions options;
    std::vector<std::string> warnings;
    parse_settings(text, options, [&](const std::string& w) { warnings.push_back(w); });
    EXPECT_EQ(options.window_width, 1280);
    EXPECT_EQ(options.window_height, 960);
    EXPECT_TRUE(options.window_placed);
    EXPECT_EQ(options.window_x, -20);
    EXPECT_EQ(options.window_y, 40);
    EXPECT_TRUE(options.fullscreen);
    EXPECT_EQ(options.scale, ScaleMode::INTEGER);
    EXPECT_TRUE(options.mute);
    EXPECT_EQ(options.volume, 35);
    EXPECT_FALSE(options.pause_on_focus_loss);
    ASSERT_EQ(warnings.size(), 5u);
    const char* lines[] = {"line 14", "line 16", "line 17", "line 19", "line 20"};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(warnings[i].rfind(lines[i], 0), 0u) << warnings[i];

    // What is written reads back the same.
    PlatformOptions back;
    warnings.clear();
    parse_settings(settings_text(options), back, [&](const std::string& w) { warnings.push_back(w); });
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(settings_text(back), settings_text(options));
}

TEST(Settings, WrittenAtomicallyIntoAFolderMadeForThem) {
    GameDir dir;
    PlatformOptions options;
    options.volume = 40;
    std::string error;
    const std::string path = dir.file("config/pelorix/settings.ini").string();
    ASSERT_TRUE(write_settings_file(path, options, error)) << error;
    PlatformOptions back;
    read_settings_file(path, back);
    EXPECT_EQ(back.volume, 40);
    // A FIFO in its place is not read (and does not hang the start).
    fs::remove(path);
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    testing::internal::CaptureStderr();
    read_settings_file(path, back);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not a regular file"), std::string::npos);
}

TEST(Screenshot, FourThreeAtTwelveEightySharpAndNumbered) {
    // A picture of one white pixel at (1, 1) on black.
    std::vector<uint8_t> rgb(SCREEN_BYTES * 3, 0);
    std::fill_n(rgb.begin() + 3 * (SCREEN_WIDTH + 1), 3, 255);
    std::vector<uint8_t> big = enlarge_for_screenshot(rgb.data());
    ASSERT_EQ(big.size(), 1280u * 960 * 3);
    auto at = [&](int x, int y) { return big[3 * (static_cast<size_t>(y) * 1280 + x)]; };
    // Columns: exactly 4 wide, hard edges.  Rows: 4.8 high, soft only at an edge.
    for (int x = 0; x < 12; ++x) EXPECT_EQ(at(x, 7) > 0, x >= 4 && x < 8) << x;
    EXPECT_EQ(at(5, 7), 255);
    EXPECT_EQ(at(5, 2), 0);
    EXPECT_EQ(at(5, 12), 0);

    GameDir dir;
    const std::string folder = dir.file("shots").string();
    std::string error;
    EXPECT_EQ(save_screenshot(rgb.data(), folder, error), folder + "/pelorix-0001.png") << error;
    // A link planted under the next name is passed over, never written through.
    dir.write("victim", {1});
    fs::create_symlink(dir.file("victim"), folder + "/pelorix-0002.png");
    EXPECT_EQ(save_screenshot(rgb.data(), folder, error), folder + "/pelorix-0003.png") << error;
    EXPECT_EQ(dir.read("victim").size(), 1u);
}

TEST(Layout, IntegerScalingUsesWholeMultiplesOnly) {
    struct Case {
        sdl_layout::Size out;
        sdl_layout::Rect want;
    };
    const Case cases[] = {
        {{320, 240}, {0, 0, 320, 240}},
        {{640, 480}, {0, 0, 640, 480}},
        {{1000, 700}, {180, 110, 640, 480}},    // k = 2, black around
        {{1920, 1080}, {320, 60, 1280, 960}},   // k = 4
    };
    for (const Case& c : cases) {
        const sdl_layout::Rect r = sdl_layout::integer_rect(c.out);
        EXPECT_EQ(r.x, c.want.x) << c.out.w;
        EXPECT_EQ(r.y, c.want.y) << c.out.w;
        EXPECT_EQ(r.w, c.want.w) << c.out.w;
        EXPECT_EQ(r.h, c.want.h) << c.out.w;
    }
}

}  // namespace
