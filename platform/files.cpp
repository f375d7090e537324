// Files: the game's DOS-style names mapped into the game directory, plain
// POSIX descriptors underneath.
//
// The game reads only regular files.  Every open for reading is
// non-blocking and looks at what it opened: a FIFO, a device or a directory
// planted under a game file's name is refused at once instead of hanging the
// game in its first read.  The last failure is kept in words (with the host
// path) for the game's messages, and whether it was a plain "no such file".
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "platform/host_files.h"
#include "platform/machine.h"
#include "platform/platform.h"

namespace {

FilePlaces g_places{".", "", ""};
std::string g_error;        // the last failure in words, "" after a success
bool g_missing = false;     // ... and whether it was a file that does not exist

// The files made by i_file_create_private, by game name: only the very file
// written (device and inode) is read back.
struct Identity {
    dev_t device;
    ino_t inode;
};
std::map<std::string, Identity> g_private;

// Leftovers of a replace that a killed run left behind are this old at least.
constexpr time_t kLeftoverSeconds = 60;

void succeeded() {
    g_error.clear();
    g_missing = false;
}

void failed(const std::string& path, const char* reason, bool missing = false) {
    g_error = path + ": " + reason;
    g_missing = missing;
}

void failed_errno(const std::string& path) {
    int code = errno;
    failed(path, std::strerror(code), code == ENOENT);
}

// Reads or writes the whole count unless the file ends or fails.
template <typename Op>
long transfer(size_t count, Op op) {
    size_t done = 0;
    while (done < count) {
        ssize_t n = op(done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return done > 0 ? static_cast<long>(done) : -1;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<long>(done);
}

// File services take their step of emulated time like any other service.
void step() { machine::service_step(); }

// The permission bits a new file gets: read and write for all, less the
// process's umask (read without changing it for long).
mode_t new_file_mode() {
    mode_t mask = umask(022);
    umask(mask);
    return 0666 & ~mask;
}

// Removes "<file>.new-XXXXXX" leftovers of a replace that never finished (a
// killed run).  Only old ones: a young one may belong to a second copy of the
// game saving at this moment.
void remove_leftovers(const std::string& path) {
    std::string directory = path.substr(0, path.find_last_of('/'));
    std::string prefix = path.substr(path.find_last_of('/') + 1) + ".new-";
    DIR* dir = opendir(directory.c_str());
    if (dir == nullptr) return;
    time_t now = std::time(nullptr);
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        struct stat st {};
        if (fstatat(dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(st.st_mode) && st.st_uid == geteuid() && now - st.st_mtime >= kLeftoverSeconds)
            unlinkat(dirfd(dir), name.c_str(), 0);
    }
    closedir(dir);
}

}  // namespace

void make_parent_folders(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0700);
}

int open_regular_file(const std::string& path, std::string& reason, bool& missing) {
    missing = false;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st {};
    if (fd >= 0 && fstat(fd, &st) == 0) {
        if (S_ISREG(st.st_mode)) return fd;
        reason = NOT_A_REGULAR_FILE;
    } else {
        missing = errno == ENOENT;
        reason = std::strerror(errno);
    }
    if (fd >= 0) close(fd);
    return -1;
}

long read_whole(int fd, void* buffer, size_t count) {
    auto* bytes = static_cast<char*>(buffer);
    return transfer(count, [&](size_t done) { return read(fd, bytes + done, count - done); });
}

long read_regular_file(const std::string& path, void* buffer, size_t count, std::string& reason, bool& missing) {
    int fd = open_regular_file(path, reason, missing);
    if (fd < 0) return -1;
    long got = read_whole(fd, buffer, count);
    if (got < 0) reason = std::strerror(errno);
    close(fd);
    return got;
}

void set_file_root(const std::string& root) { set_file_places(one_directory_places(root.empty() ? "." : root)); }

void set_file_places(const FilePlaces& places) {
    g_places = places;
    if (g_places.game_dir.empty()) g_places.game_dir.push_back('.');
    g_private.clear();
    if (g_places.user_dir.empty()) return;
    // An earlier version kept the table in the game directory: take it along
    // once.  Only a regular file, and only while the player has no table.
    const std::string table = g_places.user_dir + "/high.lst";
    struct stat st {};
    if (lstat(table.c_str(), &st) == 0 || errno != ENOENT) return;
    char bytes[4096];
    std::string error;
    bool missing = false;
    const long got = read_regular_file(g_places.game_dir + "/data/high.lst", bytes, sizeof bytes, error, missing);
    if (got > 0 && !replace_host_file(table, bytes, static_cast<size_t>(got), error))
        i_warn(("cannot copy the old high-score table: " + error).c_str());
}

void ignore_file_size_signal() {
    // Past a file-size limit a write fails with EFBIG like any failed write;
    // the signal would end the game instead.
    signal(SIGXFSZ, SIG_IGN);
}

std::string host_path(const char* name) {
    if (name == nullptr || *name == '\0') return "";
    std::string relative(name);
    for (char& c : relative)
        if (c == '\\') c = '/';
    if (relative.front() == '/' || relative.find(':') != std::string::npos) return "";
    // Refuse any ".." component.
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        if (relative.compare(start, end - start, "..") == 0 && end - start == 2) return "";
        start = end + 1;
    }
    if (!g_places.user_dir.empty()) {
        if (relative == "data/high.lst") return g_places.user_dir + "/high.lst";
        if (relative == "pelorix.tmp") return g_places.user_dir + "/pelorix.tmp";
        if (relative == "pelorix.cfg" && !g_places.config_dir.empty()) {
            const std::string mine = g_places.config_dir + "/pelorix.cfg";
            struct stat st {};
            if (lstat(mine.c_str(), &st) == 0) return mine;
        }
    }
    return g_places.game_dir + "/" + relative;
}

std::string i_file_error() { return g_error; }

bool i_file_was_missing() { return g_missing; }

int i_file_open_read(const char* name) {
    step();
    std::string path = host_path(name);
    if (path.empty()) {
        failed(name ? name : "", "not a name inside the game directory");
        return -1;
    }
    std::string reason;
    bool missing = false;
    int fd = open_regular_file(path, reason, missing);
    if (fd < 0)
        failed(path, reason.c_str(), missing);
    else
        succeeded();
    return fd;
}

int i_file_create_private(const char* name) {
    step();
    std::string path = host_path(name);
    g_private.erase(name);
    if (path.empty()) {
        failed(name, "not a name inside the game directory");
        return -1;
    }
    make_parent_folders(path);
    // A stale file of ours (a run that was killed in the shell) goes first;
    // anything else under the name (a link, a FIFO, another user's file) is
    // left alone, and the exclusive create below then fails.
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_nlink == 1)
        unlink(path.c_str());
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        failed_errno(path);
        return -1;
    }
    if (fstat(fd, &st) != 0) {
        failed_errno(path);
        close(fd);
        return -1;
    }
    g_private[name] = Identity{st.st_dev, st.st_ino};
    succeeded();
    return fd;
}

int i_file_open_private(const char* name) {
    step();
    std::string path = host_path(name);
    auto made = g_private.find(name);
    if (path.empty() || made == g_private.end()) {
        failed(path.empty() ? std::string(name) : path, "not a file this run made");
        return -1;
    }
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        failed_errno(path);
        return -1;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() ||
        st.st_dev != made->second.device || st.st_ino != made->second.inode) {
        failed(path, "not the file this run wrote");
        close(fd);
        return -1;
    }
    succeeded();
    return fd;
}

long i_file_read(int handle, void* buffer, size_t count) {
    step();
    if (handle < 0) return -1;
    long got = read_whole(handle, buffer, count);
    if (got < 0) failed("read", std::strerror(errno));
    return got;
}

long i_file_write(int handle, const void* buffer, size_t count) {
    step();
    if (handle < 0) return -1;
    const auto* bytes = static_cast<const char*>(buffer);
    long put = transfer(count, [&](size_t done) { return write(handle, bytes + done, count - done); });
    if (put < 0) failed("write", std::strerror(errno));
    return put;
}

void i_file_close(int handle) {
    step();
    if (handle >= 0) close(handle);
}

bool i_file_delete(const char* name) {
    step();
    std::string path = host_path(name);
    g_private.erase(name);
    return !path.empty() && unlink(path.c_str()) == 0;
}

void i_file_discard(const char* name) {
    // Only the file this run made: whatever else stands under the name now
    // is left alone.
    std::string path = host_path(name);
    auto made = g_private.find(name);
    struct stat st {};
    if (!path.empty() && made != g_private.end() && lstat(path.c_str(), &st) == 0 &&
        st.st_dev == made->second.device && st.st_ino == made->second.inode)
        unlink(path.c_str());
    if (made != g_private.end()) g_private.erase(made);
}

bool replace_host_file(const std::string& path, const void* data, size_t count, std::string& error_text) {
    make_parent_folders(path);
    remove_leftovers(path);
    // The new file keeps the old one's permission bits; a first one gets the
    // usual bits of a new file.
    struct stat old {};
    mode_t mode = stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : new_file_mode();
    std::string directory = path.substr(0, path.find_last_of('/'));
    std::vector<char> temp_name(path.begin(), path.end());
    const char suffix[] = ".new-XXXXXX";
    temp_name.insert(temp_name.end(), suffix, suffix + sizeof suffix);
    int fd = mkstemp(temp_name.data());
    if (fd < 0) {
        error_text = path + ": " + std::strerror(errno);
        return false;
    }
    const auto* bytes = static_cast<const char*>(data);
    errno = 0;
    long written = transfer(count, [&](size_t done) { return write(fd, bytes + done, count - done); });
    int error = 0;
    if (written != static_cast<long>(count)) error = errno != 0 ? errno : ENOSPC;  // EFBIG past a size limit
    if (error == 0 && fchmod(fd, mode) != 0) error = errno;
    if (error == 0 && fsync(fd) != 0) error = errno;
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && rename(temp_name.data(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        unlink(temp_name.data());
        error_text = path + ": " + std::strerror(error);
        return false;
    }
    // Make the rename itself durable.
    int dir_fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd >= 0) {
        fsync(dir_fd);
        close(dir_fd);
    }
    return true;
}

bool i_file_replace(const char* name, const void* data, size_t count) {
    step();
    std::string path = host_path(name);
    if (path.empty()) {
        failed(name, "not a name inside the game directory");
        return false;
    }
    std::string error;
    if (!replace_host_file(path, data, count, error)) {
        g_error = error;
        g_missing = false;
        return false;
    }
    succeeded();
    return true;
}

void i_warn(const char* text) {
    std::fprintf(stderr, "pelorix: %s\n", text);
    std::fflush(stderr);
}
