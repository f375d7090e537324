// The player's command shell, run in the terminal the game was started from.
#pragma once

#include <functional>

enum class ShellEnd {
    NO_TERMINAL,    // standard input is not a terminal, or the shell could not start
    ENDED,          // the player left the shell
    WINDOW_CLOSED,  // the window was closed meanwhile: the shell was hung up
};

// Runs $SHELL (else /bin/sh) interactively and waits for it to end.  While
// it runs, the game ignores SIGINT and SIGQUIT (they are the shell's), and
// `keep_window` is called every 10 ms or so to look after the window; it
// returns false when the window was closed, and the shell is then ended with
// SIGHUP.
ShellEnd run_player_shell(const std::function<bool()>& keep_window);
