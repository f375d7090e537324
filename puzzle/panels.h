// The panels over the middle of the game screen: the retry prompt and the
// pause panel (and, through draw_panel, the password notice).
#pragma once

#include <cstdint>

// The screen under the panel on show, 82 rows of 134 pixels.
extern uint8_t PanelSaveArea[82 * 134];

constexpr int PANEL_X = 90, PANEL_Y = 50;

// Saves the covered area and draws the first `rows` rows of a 134-wide panel
// in two-pixel units; a unit of two 0 pixels lets the screen show through.
void draw_panel(const uint8_t* image, int rows);
void restore_panel(int rows);

// Time ran out: asks whether to play the level again, with the mouse, or
// with the arrow keys and Enter sampled by the tick routine (which the
// driver leaves on, its clock stopped).  1 for yes, 0 for no.
int16_t ask_retry();
// Shows the pause panel until the space bar is pressed.  Always 0.
int16_t pause_game();

void reset_panels();
