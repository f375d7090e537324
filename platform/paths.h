// Where the game's files live on this host.
//
// Three kinds of files:
//   - the game's data, read only: the data/ folder with its 17 files, found
//     from the executable's own folder (beside it in a build tree, or
//     ../share/pelorix/data in an install), so an install can be moved;
//   - the player's own files: the high-score table, the shell escape's screen
//     save and the screenshots, in $XDG_DATA_HOME/pelorix/ (default
//     ~/.local/share/pelorix/), made on the first save;
//   - the player's settings: settings.ini, and pelorix.cfg looked for first,
//     in $XDG_CONFIG_HOME/pelorix/ (default ~/.config/pelorix/).
// With --game-dir DIR everything lives in DIR, as in the game's own time:
// DIR/data/, DIR/data/high.lst, DIR/pelorix.cfg, DIR/pelorix.tmp.
//
// This file decides only the folders; files.cpp maps the game's own names
// into them.  A browser side maps the same names to its own store instead.
#pragma once

#include <functional>
#include <string>

struct FilePlaces {
    std::string game_dir;    // holds data/; pelorix.cfg when the config folder has none
    std::string user_dir;    // high.lst, pelorix.tmp, screenshots; "" = all in game_dir
    std::string config_dir;  // settings.ini, pelorix.cfg; "" = game_dir
};

// The folder holding data/, found from the executable's folder: the folder
// itself, or ../share/pelorix.  The first when neither has a data/ folder
// (the start-up check then names what is missing there).
std::string find_game_dir(const std::string& executable_dir);

// The per-user places for a game directory, from XDG_DATA_HOME,
// XDG_CONFIG_HOME and HOME (read through `env`).  A variable that is unset,
// empty or not an absolute path counts as unset, as the XDG rules say.
FilePlaces per_user_places(const std::string& game_dir,
                           const std::function<const char*(const char*)>& env);

// Everything in one directory (--game-dir).
FilePlaces one_directory_places(const std::string& dir);

// The folder of the settings file and of screenshots.
std::string settings_path(const FilePlaces& places);
std::string screenshot_dir(const FilePlaces& places);
