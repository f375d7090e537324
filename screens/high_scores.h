// The high-score table: nine places kept in "data\high.lst", the name entry
// for a new place, and the screen that shows them.
#pragma once

#include <cstdint>

struct HighScoreEntry {
    char name[21];      // 20 characters and a zero byte
    uint8_t score[4];   // signed 32-bit, lowest byte first, unaligned
};
static_assert(sizeof(HighScoreEntry) == 25);

constexpr int HIGH_SCORE_PLACES = 9;
extern HighScoreEntry HighScoreTable[HIGH_SCORE_PLACES];

int32_t entry_score(const HighScoreEntry& entry);
void set_entry_score(HighScoreEntry& entry, int32_t score);

// Shows the table; a game score that beats a place asks for a name and saves
// the table.  Ends on a key, with the screen off and the previous palette back.
void run_high_score_screen();
void draw_high_score_row(int place);
void enter_high_score_name(int place);
void draw_high_score_glyph(int offset, int glyph);

void reset_high_scores();
