// The desktop icons: tiles of the game's first tile set, two by two (32 px,
// enlarged by whole multiples to 64, 128 and 256) and three by three in a
// diamond (48 px), so that each size is drawn with whole pixels.
#include <filesystem>

#include "art.h"

namespace art {

void write_icons(const Sources& s, const std::string& dir) {
    std::filesystem::create_directories(dir);
    auto icon = [&](int cells, const std::vector<int>& values) {
        Image img(cells * geo::CELL, cells * geo::CELL);
        for (int i = 0; i < cells * cells; ++i)
            blit(img, make_tile(s, 0, values[size_t(i)]), (i % cells) * geo::CELL, (i / cells) * geo::CELL);
        return img;
    };
    const Image square = icon(2, {1, 2, 3, 4});
    const Image diamond = icon(3, {1, 2, 1, 2, 5, 2, 1, 2, 1});
    for (int size : {32, 64, 128, 256})
        write_png(dir + "/pelorix-" + std::to_string(size) + ".png", square, s.pal, size / 32);
    write_png(dir + "/pelorix-48.png", diamond, s.pal, 1);
}

}  // namespace art
