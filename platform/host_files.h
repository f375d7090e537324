// Where the game's file names land on the host.
#pragma once

#include <string>

#include "platform/paths.h"

// The game directory: "data\screen.raw" is <root>/data/screen.raw, and every
// other file of the game lives there too.
void set_file_root(const std::string& root);
// The game's names in their folders: the data in the game directory, the
// high-score table and the screen save in the per-user folder, pelorix.cfg
// in the config folder when it has one, else in the game directory.  A
// high-score table of an earlier version, in the game directory's data/, is
// copied to the per-user folder once, when the player has none there.
void set_file_places(const FilePlaces& places);
// Writes a whole file at a host path, atomically (see i_file_replace),
// making its folder first.  False with the reason in `error`.
bool replace_host_file(const std::string& path, const void* data, size_t count, std::string& error);
// The host path of a game file name, or "" for a name that would leave the
// game directory (an absolute path, a ".." part) or is empty.
std::string host_path(const char* name);
// Lets a write past a file-size limit fail (EFBIG) instead of ending the
// process with SIGXFSZ.
void ignore_file_size_signal();
