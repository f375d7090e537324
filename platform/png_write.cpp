// PNG output through libpng.
#include "platform/png_write.h"

#include <png.h>

#include <cstdio>
#include <memory>

bool write_png_rgb(const std::string& path, int width, int height, const uint8_t* rgb) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file) return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    bool ok = png_image_write_to_stdio(&image, file.get(), 0, rgb, width * 3, nullptr) != 0;
    png_image_free(&image);
    return ok && std::fflush(file.get()) == 0;
}
