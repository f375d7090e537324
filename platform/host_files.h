// Where the game's file names land on the host.
#pragma once

#include <string>

// The game directory: "data\screen.raw" is <root>/data/screen.raw.
void set_file_root(const std::string& root);
// The host path of a game file name, or "" for a name that would leave the
// game directory (an absolute path, a ".." part) or is empty.
std::string host_path(const char* name);
// Lets a write past a file-size limit fail (EFBIG) instead of ending the
// process with SIGXFSZ.
void ignore_file_size_signal();
