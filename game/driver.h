// The game driver: the title loop, the game and level starts, the in-level
// loop and the paths of a solved level and of a time-out.
#pragma once

// The game's entry point.  Never returns: the program ends in quit_game.
[[noreturn]] void run_game();
// Text mode, exit code 0.
[[noreturn]] void quit_game();

// One pass of the in-level loop.  What the pass decided:
enum class PassOutcome { CONTINUE, ESCAPE, SOLVED, TIME_OUT };
PassOutcome in_level_pass();
