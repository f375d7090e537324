// Files: the game's DOS-style names mapped into the game directory, plain
// POSIX descriptors underneath.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host_files.h"
#include "platform/machine.h"
#include "platform/platform.h"

namespace {

std::string g_root = ".";

// Reads or writes the whole count unless the file ends or fails.
template <typename Op>
long transfer(int handle, size_t count, Op op) {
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
    (void)handle;
    return static_cast<long>(done);
}

// File services take their step of emulated time like any other service.
void step() { machine::service_step(); }

}  // namespace

void set_file_root(const std::string& root) { g_root = root.empty() ? "." : root; }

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
    return g_root + "/" + relative;
}

int i_file_open_read(const char* name) {
    step();
    std::string path = host_path(name);
    if (path.empty()) return -1;
    return open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

int i_file_create(const char* name) {
    step();
    std::string path = host_path(name);
    if (path.empty()) return -1;
    return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

int i_file_create_private(const char* name) {
    step();
    std::string path = host_path(name);
    if (path.empty()) return -1;
    // O_NOFOLLOW: a symbolic link planted under this name is not followed.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) return -1;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

long i_file_read(int handle, void* buffer, size_t count) {
    step();
    if (handle < 0) return -1;
    auto* bytes = static_cast<char*>(buffer);
    return transfer(handle, count, [&](size_t done) { return read(handle, bytes + done, count - done); });
}

long i_file_write(int handle, const void* buffer, size_t count) {
    step();
    if (handle < 0) return -1;
    const auto* bytes = static_cast<const char*>(buffer);
    return transfer(handle, count, [&](size_t done) { return write(handle, bytes + done, count - done); });
}

void i_file_close(int handle) {
    step();
    if (handle >= 0) close(handle);
}

bool i_file_delete(const char* name) {
    step();
    std::string path = host_path(name);
    return !path.empty() && unlink(path.c_str()) == 0;
}

void i_file_discard(const char* name) {
    std::string path = host_path(name);
    if (!path.empty()) unlink(path.c_str());
}

bool i_file_replace(const char* name, const void* data, size_t count) {
    step();
    std::string path = host_path(name);
    if (path.empty()) return false;
    std::string directory = path.substr(0, path.find_last_of('/'));
    std::vector<char> temp_name(path.begin(), path.end());
    const char suffix[] = ".new-XXXXXX";
    temp_name.insert(temp_name.end(), suffix, suffix + sizeof suffix);
    int fd = mkstemp(temp_name.data());
    if (fd < 0) return false;
    const auto* bytes = static_cast<const char*>(data);
    long written = transfer(fd, count, [&](size_t done) { return write(fd, bytes + done, count - done); });
    bool ok = written == static_cast<long>(count) && fchmod(fd, 0644) == 0 && fsync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    if (ok) ok = rename(temp_name.data(), path.c_str()) == 0;
    if (!ok) {
        unlink(temp_name.data());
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
