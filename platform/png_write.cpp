// PNG output through libpng.
#include "platform/png_write.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

bool write_png_rgb(const std::string& path, int width, int height, const uint8_t* rgb, PngCreate create,
                   std::string* error) {
    auto fail = [&](int code) {
        if (error) *error = path + ": " + std::strerror(code);
        return false;
    };
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC;
    // NEW_ONLY adds O_EXCL and O_NOFOLLOW, so open fails when any file or link already has the
    // name; REPLACE truncates an existing file instead.
    flags |= create == PngCreate::NEW_ONLY ? O_EXCL | O_NOFOLLOW : O_TRUNC;
    int fd = open(path.c_str(), flags, 0666);
    if (fd < 0) return fail(errno);
    // Once fdopen succeeds, the FILE owns the descriptor and fclose closes both. When it fails,
    // the descriptor is still open, so errno is saved before close can change it.
    std::unique_ptr<FILE, int (*)(FILE*)> file(fdopen(fd, "wb"), std::fclose);
    if (!file) {
        int code = errno;
        close(fd);
        return fail(code);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    // Cleared so that a libpng failure which sets no errno is reported as EIO below.
    errno = 0;
    // Rows are packed: the stride is width * 3 bytes, and there is no colormap.
    bool ok = png_image_write_to_stdio(&image, file.get(), 0, rgb, width * 3, nullptr) != 0;
    png_image_free(&image);
    ok = ok && std::fflush(file.get()) == 0;
    if (!ok) return fail(errno != 0 ? errno : EIO);
    // The FILE is released so it is closed only once. fclose can report a late write error, which
    // then fails the call.
    return std::fclose(file.release()) == 0 || fail(errno);
}
