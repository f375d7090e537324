// The asset loader and the start-up check of the data files.
#include "display/assets.h"

#include <cstring>
#include <vector>

#include "display/vga.h"
#include "platform/host_files.h"
#include "platform/platform.h"
#include "puzzle/board.h"

uint8_t PointerImage[POINTER_WIDTH * POINTER_HEIGHT];
// Three tile sets of TILE_SET_BYTES each: 3 * 96 * 16 = 4608 bytes, the size check_data_files
// requires of pattern.bob.
uint8_t TileSetFile[3 * TILE_SET_BYTES];
uint8_t LevelDigitFont[160 * 11];
uint8_t ScoreDigitFont[80 * 7];
uint8_t RetryPanelImage[PANEL_WIDTH * 82];
uint8_t PausePanelImage[PANEL_WIDTH * 68];
uint8_t TimeBarImage[16 * 78];
uint8_t PasswordFont[216 * 7];
uint8_t PasswordPanelImage[PANEL_WIDTH * 82];
uint8_t TitleFont[296 * 8];
uint8_t HighScoreFont[296 * 7];
uint8_t HighScoreWindowImage[180 * 50];

namespace {

// One entry of the loader's list; a null buffer with zero bytes marks the level file, which
// load_game_assets hands to read_level_file instead of reading in one piece.
struct AssetFile {
    const char* name;
    void* buffer;
    size_t bytes;
};

// In the order the loader reads them; the level file is handled apart.
const AssetFile kGameFiles[] = {
    {"data\\maus.bob", PointerImage, sizeof PointerImage},
    {"data\\level.lst", nullptr, 0},
    {"data\\pattern.bob", TileSetFile, sizeof TileSetFile},
    {"data\\palette.col", CurrentPalette, sizeof CurrentPalette},
    {"data\\lvfnt.fnt", LevelDigitFont, sizeof LevelDigitFont},
    {"data\\gamefnt.fnt", ScoreDigitFont, sizeof ScoreDigitFont},
    {"data\\over.bob", RetryPanelImage, sizeof RetryPanelImage},
    {"data\\pause.bob", PausePanelImage, sizeof PausePanelImage},
    {"data\\time.bob", TimeBarImage, sizeof TimeBarImage},
    {"data\\passfnt.fnt", PasswordFont, sizeof PasswordFont},
    {"data\\password.bob", PasswordPanelImage, sizeof PasswordPanelImage},
};

// The header must be read before the table, because the table follows it in the file;
// check_data_files reads the targets at offsets past LEVEL_HEADER_BYTES for the same reason.
void read_level_file(int handle) {
    // The counts are not checked: records not reached keep their contents.
    i_file_read(handle, LevelFileHeader, sizeof LevelFileHeader);
    i_file_read(handle, LevelTable, sizeof LevelTable);
}

}  // namespace

void read_data_file(const char* name, void* buffer, size_t bytes) {
    int handle = i_file_open_read(name);
    i_file_read(handle, buffer, bytes);
    i_file_close(handle);
}

// Stops at the first file that fails, so the files read before it stay loaded and the rest keep
// their old contents; the level file's reads are never checked here.
uint8_t load_game_assets() {
    for (const AssetFile& file : kGameFiles) {
        int handle = i_file_open_read(file.name);
        // No handle was opened, so there is nothing to close.
        if (handle < 0) return 1;
        if (file.buffer == nullptr) {
            read_level_file(handle);
        } else if (i_file_read(handle, file.buffer, file.bytes) != static_cast<long>(file.bytes)) {
            i_file_close(handle);
            return 1;
        }
        i_file_close(handle);
    }
    return 0;
}

// Only correct for a..z, 0..9 and space: 'c' gives 2, and '0' (48) minus 22 gives 26, '9' (57)
// gives 35.
int font37_glyph(char ch) {
    if (ch == ' ') return 36;
    if (ch >= 'a') return ch - 'a';
    return ch - 22;
}

int safe_glyph(char ch) {
    if ((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9')) return font37_glyph(ch);
    return 36;
}

std::string check_data_files(const std::string& game_dir) {
    struct Needed {
        const char* name;
        long bytes;
    };
    // Seventeen files, including those read later by read_data_file; each size is the exact length
    // read, e.g. over.bob 10988 = 134 * 82.
    static const Needed kNeeded[] = {
        {"maus.bob", 132},       {"level.lst", LEVEL_FILE_BYTES},
        {"pattern.bob", 4608},   {"palette.col", 768},
        {"lvfnt.fnt", 1760},     {"gamefnt.fnt", 560},
        {"over.bob", 10988},     {"pause.bob", 9112},
        {"time.bob", 1248},      {"passfnt.fnt", 1512},
        {"password.bob", 10988}, {"screen.raw", 64000},
        {"title.raw", 64768},    {"title.fnt", 2368},
        {"highfnt.fnt", 2072},   {"highwin.bob", 9000},
        {"high.raw", 64768},
    };
    // One buffer, resized for each file, so nothing is allocated anew per file.
    std::vector<char> bytes;
    for (const Needed& file : kNeeded) {
        std::string path = game_dir + "/data/" + file.name;
        const std::string must_hold = " (it must hold " + std::to_string(file.bytes) + " bytes)";
        // Only a regular file, opened without blocking: a FIFO or a device
        // under a data file's name must not hang the start.
        bytes.resize(static_cast<size_t>(file.bytes));
        std::string reason;
        bool missing = false;
        const long got = read_regular_file(path, bytes.data(), bytes.size(), reason, missing);
        // Checked before the read result, so a file that is absent gets its own message rather
        // than the generic read failure.
        if (missing) return "missing data file " + path + must_hold;
        if (got < 0)
            return reason == NOT_A_REGULAR_FILE ? "data file " + path + " is not a regular file" + must_hold
                                                : "cannot read data file " + path + ": " + reason + must_hold;
        if (got != file.bytes)
            return "data file " + path + " is too short: " + std::to_string(got) +
                   " bytes, it must hold " + std::to_string(file.bytes);
        // The level file is recognised by its size.
        if (file.bytes == LEVEL_FILE_BYTES) {
            // Every second byte, starting one past the header, is a cell's target; 140 bytes per
            // level, so i = 280 reports level 2.
            for (int i = 0; i < LEVEL_TABLE_BYTES; i += 2) {
                auto value = static_cast<uint8_t>(bytes[static_cast<size_t>(LEVEL_HEADER_BYTES + i + 1)]);
                if (value > MAX_CELL_VALUE)
                    return "data file " + path + ": level " + std::to_string(i / 140) +
                           " has a target value of " + std::to_string(value) + " (values are 0..5)";
            }
        }
    }
    // An empty string tells the caller every file passed.
    return "";
}

// Zeroes every buffer defined here; CurrentPalette, owned by vga, is cleared by reset_vga instead,
// and the level data is not touched.
void reset_assets() {
    std::memset(PointerImage, 0, sizeof PointerImage);
    std::memset(TileSetFile, 0, sizeof TileSetFile);
    std::memset(LevelDigitFont, 0, sizeof LevelDigitFont);
    std::memset(ScoreDigitFont, 0, sizeof ScoreDigitFont);
    std::memset(RetryPanelImage, 0, sizeof RetryPanelImage);
    std::memset(PausePanelImage, 0, sizeof PausePanelImage);
    std::memset(TimeBarImage, 0, sizeof TimeBarImage);
    std::memset(PasswordFont, 0, sizeof PasswordFont);
    std::memset(PasswordPanelImage, 0, sizeof PasswordPanelImage);
    std::memset(TitleFont, 0, sizeof TitleFont);
    std::memset(HighScoreFont, 0, sizeof HighScoreFont);
    std::memset(HighScoreWindowImage, 0, sizeof HighScoreWindowImage);
}
