// Where the game's file names land on the host.
#pragma once

#include <cstddef>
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
// Opens a host file for reading, non-blocking, and keeps it only when it is
// a regular file: a FIFO, a device or a directory under the name is refused
// at once instead of hanging its first read.  -1 with the reason in words
// ("not a regular file", or the system's) and `missing` set when there is no
// such file.
int open_regular_file(const std::string& path, std::string& reason, bool& missing);
// The reason open_regular_file gives for what is there but is no regular file.
inline constexpr char NOT_A_REGULAR_FILE[] = "not a regular file";
// Reads `count` bytes unless the file ends first: the count read, -1 on an error.
long read_whole(int fd, void* buffer, size_t count);
// open_regular_file, then read_whole, then close: the count read, or -1.
long read_regular_file(const std::string& path, void* buffer, size_t count, std::string& reason, bool& missing);
// Makes the folders above `path` that are missing, for the player only.
void make_parent_folders(const std::string& path);
// Lets a write past a file-size limit fail (EFBIG) instead of ending the
// process with SIGXFSZ.
void ignore_file_size_signal();
