// The asset loader and the start-up check of the data files.
#include "display/assets.h"

#include <cstring>

#include "display/vga.h"
#include "platform/platform.h"
#include "puzzle/board.h"

uint8_t PointerImage[POINTER_WIDTH * POINTER_HEIGHT];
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

void read_level_file(int handle) {
    // The counts are not checked: records not reached keep their contents.
    i_file_read(handle, LevelFileHeader, sizeof LevelFileHeader);
    i_file_read(handle, LevelTable, sizeof LevelTable);
}

}  // namespace

uint8_t load_game_assets() {
    for (const AssetFile& file : kGameFiles) {
        int handle = i_file_open_read(file.name);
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

int font37_glyph(char ch) {
    if (ch == ' ') return 36;
    if (ch >= 'a') return ch - 'a';
    return ch - 22;
}

int safe_glyph(char ch) {
    if ((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9')) return font37_glyph(ch);
    return 36;
}

std::string check_data_files() {
    struct Needed {
        const char* name;
        long bytes;
    };
    static const Needed kNeeded[] = {
        {"data\\maus.bob", 132},       {"data\\level.lst", LEVEL_FILE_BYTES},
        {"data\\pattern.bob", 4608},   {"data\\palette.col", 768},
        {"data\\lvfnt.fnt", 1760},     {"data\\gamefnt.fnt", 560},
        {"data\\over.bob", 10988},     {"data\\pause.bob", 9112},
        {"data\\time.bob", 1248},      {"data\\passfnt.fnt", 1512},
        {"data\\password.bob", 10988}, {"data\\screen.raw", 64000},
        {"data\\title.raw", 64768},    {"data\\title.fnt", 2368},
        {"data\\highfnt.fnt", 2072},   {"data\\highwin.bob", 9000},
        {"data\\high.raw", 64768},
    };
    static uint8_t scratch[65536];
    for (const Needed& file : kNeeded) {
        int handle = i_file_open_read(file.name);
        if (handle < 0)
            return std::string("missing data file \"") + file.name + "\" (it must hold " +
                   std::to_string(file.bytes) + " bytes)";
        long got = i_file_read(handle, scratch, static_cast<size_t>(file.bytes));
        i_file_close(handle);
        if (got != file.bytes)
            return std::string("data file \"") + file.name + "\" is too short: " +
                   std::to_string(got < 0 ? 0 : got) + " bytes, it must hold " +
                   std::to_string(file.bytes);
        if (file.bytes == LEVEL_FILE_BYTES) {
            for (int i = 0; i < LEVEL_TABLE_BYTES; i += 2) {
                uint8_t value = scratch[LEVEL_HEADER_BYTES + i + 1];
                if (value > MAX_CELL_VALUE)
                    return std::string("data file \"data\\level.lst\": level ") +
                           std::to_string(i / 140) + " has a target value " + std::to_string(value) +
                           " (values must be 0..5)";
            }
        }
    }
    return "";
}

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
