// pelorix_art <source folder> <data folder> [--png <folder>]
// pelorix_art <source folder> --icons <folder>
//
// Writes the game's picture, font and palette files into the data folder.
// With --png it also writes PNG pictures of every file and of the screens as
// the game shows them (tiles, digits, panels and text drawn the game's way),
// to look at the art while drawing it.  With --icons it writes only the
// desktop icons.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "art.h"

namespace art {
namespace {

// One output file: the name it gets in the data folder, the byte count it must have, and its
// bytes; run compares the two counts before writing anything.
struct DataFile {
    std::string name;
    size_t size;
    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> pixels(const Image& img) { return img.pixels; }

// The palette bytes come first, then the pixels; for a 320×200 screen that is 768 + 64000 = 64768
// bytes, which is why previews reads title.raw and high.raw at offset 768.
std::vector<uint8_t> with_palette(const Palette& pal, const Image& img) {
    std::vector<uint8_t> out = pal.bytes();
    out.insert(out.end(), img.pixels.begin(), img.pixels.end());
    return out;
}

// ---------------------------------------------------------------------------
// The game's way of drawing, for the previews.

void draw_opaque(Image& screen, const Image& strip, int glyph_w, int glyph, int x, int y, int rows = -1) {
    // Copies every pixel of one glyph, colour 0 included, so the glyph's background covers the
    // screen; glyph g takes strip columns g*glyph_w onward, e.g. glyph 3 of a 16-wide strip is
    // columns 48..63; a negative rows means the whole strip height.
    if (rows < 0) rows = strip.height;
    for (int r = 0; r < rows; ++r)
        for (int q = 0; q < glyph_w; ++q) screen.at(x + q, y + r) = strip.at(glyph * glyph_w + q, r);
}

// Letters 'a'..'z' give 0..25; anything below 'a' is shifted by 22, so '0' (48) gives 26 and '9'
// gives 35, the same 26 + digit the high-score table uses; a blank gives 36.
int text_glyph(char ch) {
    if (ch == ' ') return 36;
    if (ch >= 'a') return ch - 'a';
    return ch - 22;
}

// Works in pixel pairs: a pair that is 0 on both sides is skipped and leaves the screen visible,
// but a pair with only one 0 writes both pixels, the 0 too.
void draw_panel(Image& screen, const Image& panel) {
    for (int y = 0; y < panel.height; ++y)
        for (int u = 0; u < geo::PANEL_W / 2; ++u) {
            uint8_t a = panel.at(2 * u, y), b = panel.at(2 * u + 1, y);
            if (a == 0 && b == 0) continue;
            screen.at(geo::PANEL_X + 2 * u, geo::PANEL_Y + y) = a;
            screen.at(geo::PANEL_X + 2 * u + 1, geo::PANEL_Y + y) = b;
        }
}

// Adds a two-pixel border of the background colour, e.g. the 96×48 tile sheet becomes 100×52; the
// enlarging itself is write_png's scale.
Image scaled_sheet(const Image& img, int background) {
    Image out(img.width + 4, img.height + 4, uint8_t(background));
    blit(out, img, 2, 2);
    return out;
}

// Builds its pictures from the bytes in files, which are the bytes written to the data folder, so
// the previews show those files rather than fresh renders.
void previews(const Sources& s, const std::string& dir, const std::vector<DataFile>& files) {
    auto file = [&](const std::string& name) -> const std::vector<uint8_t>& {
        for (const auto& f : files)
            if (f.name == name) return f.bytes;
        throw ArtError("no file " + name);
    };
    // Reads w*h bytes from the named file starting at offset; it relies on run's size check so
    // that the copy stays inside the file.
    auto image = [&](const std::string& name, int w, int h, size_t offset = 0) {
        Image img(w, h);
        const auto& b = file(name);
        std::copy(b.begin() + long(offset), b.begin() + long(offset) + long(w) * h, img.pixels.begin());
        return img;
    };
    const Palette& pal = s.pal;
    // Each width times height equals the size run expects: 96×48 = 4608, 160×11 = 1760, 80×7 =
    // 560, 216×7 = 1512, 296×8 = 2368, 296×7 = 2072, 12×11 = 132.
    Image tiles = image("pattern.bob", 96, 48);
    Image lvfnt = image("lvfnt.fnt", 160, 11), gamefnt = image("gamefnt.fnt", 80, 7);
    Image passfnt = image("passfnt.fnt", 216, 7), titlefnt = image("title.fnt", 296, 8);
    Image highfnt = image("highfnt.fnt", 296, 7), pointer = image("maus.bob", 12, 11);

    // A level in play: a target, a few moves on the board, score, lives, level, bar.
    static const char* const target[10] = {"0000000", "0012100", "0124210", "1245421", "0124210",
                                           "0012100", "0001000", "0000000", "0030300", "0000000"};
    // One game screen per tile set: set picks the 16-row band of the tile sheet and also changes
    // the large-font glyphs, the bar length and the pointer position.
    for (int set = 0; set < 3; ++set) {
        Image screen = image("screen.raw", 320, 200);
        auto tile = [&](int v, int x, int y) {
            for (int r = 0; r < 16; ++r)
                for (int q = 0; q < 16; ++q) screen.at(x + q, y + r) = tiles.at(16 * v + q, 16 * set + r);
        };
        // Each target character minus '0' is a tile value, '0' giving the empty tile; the 7×10
        // target starts at x 192, y 16.
        for (int r = 0; r < 10; ++r)
            for (int col = 0; col < 7; ++col) tile(target[r][col] - '0', 192 + 16 * col, 16 + 16 * r);
        for (int n = 1; n <= 5; ++n) tile(n, 16 + 32 * (n - 1), 180);
        // Only inner target cells with an odd row+column sum are copied to the board: row 1,
        // column 2 ('1', sum 3) is drawn, row 1, column 3 ('2', sum 4) is not.
        for (int r = 1; r < 5; ++r)
            for (int col = 1; col < 6; ++col)
                if (target[r][col] != '0' && (r + col) % 2) tile(target[r][col] - '0', 16 + 16 * col, 16 + 16 * r);
        // Four 16-wide glyphs from the large font; the second of each pair moves on by one per
        // set.
        draw_opaque(screen, lvfnt, 16, 0, 192, 186);
        draw_opaque(screen, lvfnt, 16, 3 + set, 208, 186);
        draw_opaque(screen, lvfnt, 16, 1, 240, 186);
        draw_opaque(screen, lvfnt, 16, 7 + set, 256, 186);
        const char* score = "0482";
        for (int i = 0; i < 4; ++i) draw_opaque(screen, gamefnt, 8, score[i] - '0', 144 + 8 * i, 116);
        Image bar = image("time.bob", 16, 78);
        blit(screen, bar, 152, 33);
        // Clears the top of the bar to colour 0: 20, 35 and 50 rows for sets 0, 1 and 2; x
        // 152..167 covers the 16-pixel bar.
        for (int row = 0; row < 20 + 15 * set; ++row) fill_rect(screen, 152, 33 + row, 167, 33 + row, 0);
        blit(screen, pointer, 70 + 20 * set, 90, 0);
        // Scale 3 turns the 320×200 screen into a 960×600 picture.
        write_png(dir + "/game" + std::to_string(set) + ".png", screen, pal, 3);

        if (set == 0) {
            // Each panel goes onto its own copy, so the screen of this set stays unchanged for the
            // next picture.
            Image retry = screen;
            draw_panel(retry, image("over.bob", 134, 82));
            blit(retry, pointer, 120, 104, 0);
            write_png(dir + "/retry.png", retry, pal, 3);
            Image paused = screen;
            draw_panel(paused, image("pause.bob", 134, 68));
            write_png(dir + "/pause.png", paused, pal, 3);
            for (std::string word : {"owls", "marshmallows"}) {
                Image notice = screen;
                draw_panel(notice, image("password.bob", 134, 82));
                int n = int(word.size());
                for (int i = 0; i < n; ++i)
                    draw_opaque(notice, passfnt, 8, word[size_t(i)] - 'a', 108 + 4 * (13 - n) + 8 * i, 100);
                write_png(dir + "/password_" + word + ".png", notice, pal, 3);
            }
        }
    }

    // The title with credits typed into the text area (all eight glyph rows).
    {
        Image title = image("title.raw", 320, 200, 768);
        const char* lines[] = {"  original text line", "", "    an example of", "", "f1 to play pelorix",
                               "f2 for password mode", "f3 show highscore"};
        // Starts at row 131 and moves down 10 rows per line, so the seventh line is at 191 and its
        // eight glyph rows end on 198; an empty line draws nothing but still takes its 10 rows.
        int y = 191 - 10 * 6;
        for (const char* line : lines) {
            for (int k = 0; line[k]; ++k) draw_opaque(title, titlefnt, 8, text_glyph(line[k]), 80 + 8 * k, y);
            y += 10;
        }
        write_png(dir + "/title.png", title, pal, 3);
        Image prompt = image("title.raw", 320, 200, 768);
        std::string p = "enter your password", typed = "marshmal";
        // Passing 7 rows leaves out the title font's eighth row for these two lines.
        for (size_t j = 0; j < p.size(); ++j) draw_opaque(prompt, titlefnt, 8, text_glyph(p[j]), 88 + 8 * int(j), 100, 7);
        for (size_t j = 0; j < typed.size(); ++j)
            draw_opaque(prompt, titlefnt, 8, text_glyph(typed[j]), 112 + 8 * int(j), 120, 7);
        write_png(dir + "/title_password.png", prompt, pal, 3);
    }

    // The high-score table with names, and the name window over it.
    {
        Image high = image("high.raw", 320, 200, 768);
        // Each name is padded to exactly 20 characters, because the loop below draws 20 glyphs per
        // row whatever the string holds.
        const char* names[9] = {"alexandra the great ", "bo                  ", "c3po and r2d2       ",
                                "no name given       ", "quintessential zebra", "mo                  ",
                                "                    ", "                    ", "                    "};
        int scores[9] = {7012, 5310, 4200, 3999, 1234, 512, 0, 0, 0};
        for (int i = 0; i < 9; ++i) {
            int y = 94 + 12 * i;
            for (int k = 0; k < 20; ++k) draw_opaque(high, highfnt, 8, text_glyph(names[i][k]), 67 + 8 * k, y);
            int sc = scores[i];
            // Splits into four digits with leading zeros: 7012 gives 7,0,1,2 and 512 gives
            // 0,5,1,2.
            int digits[4] = {sc / 1000, sc % 1000 / 100, sc % 100 / 10, sc % 10};
            for (int d = 0; d < 4; ++d) draw_opaque(high, highfnt, 8, 26 + digits[d], 242 + 8 * d, y);
        }
        write_png(dir + "/high.png", high, pal, 3);
        // The name window is drawn onto the same table after high.png is written, so
        // high_entry.png shows it over the filled rows.
        blit(high, image("highwin.bob", 180, 50), 60, 120);
        std::string typed = "player one";
        for (size_t k = 0; k < typed.size(); ++k) draw_opaque(high, highfnt, 8, text_glyph(typed[k]), 70 + 8 * int(k), 148);
        write_png(dir + "/high_entry.png", high, pal, 3);
    }

    // The small pictures, enlarged.
    write_png(dir + "/pattern.png", scaled_sheet(tiles, 0), pal, 6);
    // A 16×15 steel field leaves a two-pixel margin around the 12×11 pointer so its edges show at
    // scale 12.
    Image on_grey(16, 15, pal.ramp("steel", 4));
    blit(on_grey, pointer, 2, 2, 0);
    write_png(dir + "/maus.png", on_grey, pal, 12);
    write_png(dir + "/time.png", scaled_sheet(image("time.bob", 16, 78), 0), pal, 6);
    write_png(dir + "/lvfnt.png", scaled_sheet(lvfnt, 0), pal, 5);
    write_png(dir + "/gamefnt.png", scaled_sheet(gamefnt, 0), pal, 6);
    write_png(dir + "/passfnt.png", scaled_sheet(passfnt, 0), pal, 4);
    write_png(dir + "/title_fnt.png", scaled_sheet(titlefnt, 0), pal, 4);
    write_png(dir + "/highfnt.png", scaled_sheet(highfnt, 0), pal, 4);
}

// --png and --icons each take the next argument; a flag with nothing after it is kept as a
// positional word, so "src --png" counts as two positionals.
int run(int argc, char** argv) {
    std::string png_dir, icons_dir;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--png" && i + 1 < argc)
            png_dir = argv[++i];
        else if (a == "--icons" && i + 1 < argc)
            icons_dir = argv[++i];
        else
            positional.push_back(a);
    }
    // Icons mode is chosen only with exactly one positional; with two positionals the data files
    // are built and the icons folder is ignored.
    if (!icons_dir.empty() && positional.size() == 1) {
        write_icons(Sources::load(positional[0]), icons_dir);
        return 0;
    }
    if (positional.size() != 2) {
        std::cerr << "usage: pelorix_art <source folder> <data folder> [--png <folder>]\n"
                     "       pelorix_art <source folder> --icons <folder>\n";
        // Exit code 2 marks a usage error; errors thrown later end in main with code 1.
        return 2;
    }
    Sources s = Sources::load(positional[0]);
    // Colour 0 must have red, green and blue all zero, or the run stops before anything is
    // written.
    if (s.pal.rgb(0).r || s.pal.rgb(0).g || s.pal.rgb(0).b) throw ArtError("colour 0 must be black");

    // Panel sizes follow the same width-times-height rule: 134×82 = 10988, 134×68 = 9112, 16×78 =
    // 1248, 180×50 = 9000, 320×200 = 64000.
    std::vector<DataFile> files = {
        {"maus.bob", 132, pixels(make_pointer(s))},
        {"pattern.bob", 4608, pixels(make_tile_sets(s))},
        {"palette.col", 768, s.pal.bytes()},
        {"lvfnt.fnt", 1760, pixels(make_glyph_strip(s, s.digits, DIGIT_GLYPHS, 11))},
        {"gamefnt.fnt", 560, pixels(make_glyph_strip(s, s.font8x7, DIGIT_GLYPHS, 7))},
        {"over.bob", 10988, pixels(make_retry_panel(s))},
        {"pause.bob", 9112, pixels(make_pause_panel(s))},
        {"time.bob", 1248, pixels(make_time_bar(s))},
        {"passfnt.fnt", 1512, pixels(make_glyph_strip(s, s.font8x7, PASSWORD_GLYPHS, 7, "panel"))},
        {"password.bob", 10988, pixels(make_password_panel(s))},
        {"screen.raw", 64000, pixels(make_game_screen(s))},
        {"title.raw", 64768, with_palette(s.pal, make_title_screen(s))},
        {"title.fnt", 2368, pixels(make_glyph_strip(s, s.font8x7, TEXT_GLYPHS, 8))},
        {"highfnt.fnt", 2072, pixels(make_glyph_strip(s, s.font8x7, TEXT_GLYPHS, 7))},
        {"highwin.bob", 9000, pixels(make_name_window(s))},
        {"high.raw", 64768, with_palette(s.pal, make_high_screen(s))},
    };
    std::filesystem::create_directories(positional[1]);
    for (const auto& f : files) {
        // The check runs file by file, so a wrong size stops the run with the earlier files
        // already written.
        if (f.bytes.size() != f.size)
            throw ArtError(f.name + " came out " + std::to_string(f.bytes.size()) + " bytes, expected " +
                           std::to_string(f.size));
        std::string path = positional[1] + "/" + f.name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(f.bytes.data()), std::streamsize(f.bytes.size()));
        // The stream state covers both a failed open and a failed write.
        if (!out) throw ArtError("cannot write " + path);
    }
    // Previews run only after every data file has been written.
    if (!png_dir.empty()) {
        std::filesystem::create_directories(png_dir);
        previews(s, png_dir, files);
    }
    return 0;
}

}  // namespace
}  // namespace art

int main(int argc, char** argv) {
    try {
        return art::run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "pelorix_art: " << e.what() << "\n";
        return 1;
    }
}
