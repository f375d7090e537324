// The game record.
#include "game/game_state.h"

#include <cstring>

GameState game;

void reset_game_state() { std::memset(&game, 0, sizeof game); }
