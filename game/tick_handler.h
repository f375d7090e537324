// The timer-tick routine: samples the keyboard into the game record and runs
// the level clock, erasing time-bar rows as it goes.
#pragma once

#include <cstdint>

#include "platform/platform.h"

struct TickHandler {
    TickVector saved_tick_vector;  // the routine found at install time; chained to
    uint8_t sub_tick_counter;      // ticks since the last time-bar row went
};

extern TickHandler tick_state;

void install_tick_handler();
void remove_tick_handler();
void tick_handler();

void reset_tick_handler();
