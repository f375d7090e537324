// The status display: level number, lives, score and the time bar.
#pragma once

void draw_level_number();
void draw_lives();
void draw_score();
void draw_time_bar();
// Blanks time-bar row game.bar_rows_gone (the caller counts it).
void erase_time_bar_row();
