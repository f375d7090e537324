// The data files: the buffers they fill and the loader that reads the eleven
// files of a game at every game start.  Every buffer is sized exactly for its
// file and keeps its contents until the file is read again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int POINTER_WIDTH = 12, POINTER_HEIGHT = 11;
constexpr int TILE_SET_BYTES = 96 * 16;
constexpr int PANEL_WIDTH = 134;

extern uint8_t PointerImage[POINTER_WIDTH * POINTER_HEIGHT];  // "data\maus.bob"
extern uint8_t TileSetFile[3 * TILE_SET_BYTES];                 // "data\pattern.bob"
extern uint8_t LevelDigitFont[160 * 11];                        // "data\lvfnt.fnt"
extern uint8_t ScoreDigitFont[80 * 7];                          // "data\gamefnt.fnt"
extern uint8_t RetryPanelImage[PANEL_WIDTH * 82];               // "data\over.bob"
extern uint8_t PausePanelImage[PANEL_WIDTH * 68];               // "data\pause.bob"
extern uint8_t TimeBarImage[16 * 78];                           // "data\time.bob"
extern uint8_t PasswordFont[216 * 7];                           // "data\passfnt.fnt"
extern uint8_t PasswordPanelImage[PANEL_WIDTH * 82];            // "data\password.bob"
extern uint8_t TitleFont[296 * 8];                              // "data\title.fnt"
extern uint8_t HighScoreFont[296 * 7];                          // "data\highfnt.fnt"
extern uint8_t HighScoreWindowImage[180 * 50];                  // "data\highwin.bob"

// How every reader but the loader takes a file: open, one read of up to
// `bytes` into `buffer`, close.  Nothing is checked: a missing or short file
// leaves the buffer (or its rest) as it was.
void read_data_file(const char* name, void* buffer, size_t bytes);

// Reads the eleven files of a game.  0 when all were read in full, 1 when one
// could not be opened or came back short (the later ones are then not read).
uint8_t load_game_assets();

// Glyph numbers of the 37-glyph fonts (title and high-score): a..z are 0..25,
// 0..9 are 26..35, the blank 36.  Any other character lands outside; callers
// that draw text they did not write themselves use safe_glyph.
int font37_glyph(char ch);
// As font37_glyph, but a character without a glyph draws as the blank.
int safe_glyph(char ch);

// Checks, before the game opens its window, that every data file the game
// reads is in <game_dir>/data and long enough, and that every level target is
// 0..5.  Returns "" when all is well, else a message naming the file and the
// size it needs.
std::string check_data_files(const std::string& game_dir);

void reset_assets();
