// PNG pictures of the art, for looking at it while drawing.
#include <png.h>

#include <cstdio>
#include <memory>

#include "art.h"

namespace art {

// Each palette index becomes a scale×scale block of 8-bit RGB, so a 320×200 image at scale 3 gives
// 960×600.
void write_png(const std::string& path, const Image& img, const Palette& pal, int scale) {
    // fclose runs when this handle leaves scope, on a throw as well.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) throw ArtError("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) throw ArtError("libpng failed to start");
    // libpng jumps back here when it fails; its structures are freed before the throw.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw ArtError("libpng failed writing " + path);
    }
    png_init_io(png, file.get());
    int w = img.width * scale, h = img.height * scale;
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(size_t(w) * 3);
    // A 6-bit DAC value v shows as about v * 255 / 63.
    auto eight = [](uint8_t v) { return png_byte((v * 255 + 31) / 63); };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Rgb& c = pal.rgb(img.at(x / scale, y / scale));
            row[size_t(x) * 3] = eight(c.r);
            row[size_t(x) * 3 + 1] = eight(c.g);
            row[size_t(x) * 3 + 2] = eight(c.b);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
}

}  // namespace art
