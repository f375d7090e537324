// Screenshots: the sharp enlargement and the numbered files.
#include "platform/screenshot.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/host_files.h"
#include "platform/platform.h"
#include "platform/png_write.h"

std::vector<uint8_t> enlarge_for_screenshot(const uint8_t* rgb) {
    constexpr int kFactor = SCREENSHOT_WIDTH / SCREEN_WIDTH;  // 4
    constexpr int kSharpRows = SCREEN_HEIGHT * kFactor;        // 800
    std::vector<uint8_t> out(static_cast<size_t>(SCREENSHOT_WIDTH) * SCREENSHOT_HEIGHT * 3);
    for (int y = 0; y < SCREENSHOT_HEIGHT; ++y) {
        // The centre of output row y in the 800-row sharp picture, and the
        // two sharp rows around it (each a picture row).
        double centre = (y + 0.5) * kSharpRows / SCREENSHOT_HEIGHT - 0.5;
        int upper = static_cast<int>(centre);
        double weight = centre - upper;
        int row_a = std::min(upper, kSharpRows - 1) / kFactor;
        int row_b = std::min(upper + 1, kSharpRows - 1) / kFactor;
        uint8_t* line = out.data() + static_cast<size_t>(y) * SCREENSHOT_WIDTH * 3;
        for (int x = 0; x < SCREENSHOT_WIDTH; ++x) {
            const uint8_t* a = rgb + 3 * (row_a * SCREEN_WIDTH + x / kFactor);
            const uint8_t* b = rgb + 3 * (row_b * SCREEN_WIDTH + x / kFactor);
            for (int c = 0; c < 3; ++c)
                line[3 * x + c] = static_cast<uint8_t>(a[c] + (b[c] - a[c]) * weight + 0.5);
        }
    }
    return out;
}

std::string save_screenshot(const uint8_t* rgb, const std::string& folder, std::string& error) {
    const std::string temporary = folder + "/pelorix-shot.part";
    make_parent_folders(temporary);
    // Written whole under a temporary name, then linked to the first free
    // number: a reader never sees half a picture, and link() never replaces
    // what is there.
    const std::vector<uint8_t> picture = enlarge_for_screenshot(rgb);
    unlink(temporary.c_str());
    if (!write_png_rgb(temporary, SCREENSHOT_WIDTH, SCREENSHOT_HEIGHT, picture.data(), PngCreate::NEW_ONLY, &error)) {
        unlink(temporary.c_str());
        return "";
    }
    std::string saved;
    for (int n = 1; n <= 9999 && saved.empty(); ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "/pelorix-%04d.png", n);
        const std::string path = folder + name;
        if (link(temporary.c_str(), path.c_str()) == 0)
            saved = path;
        else if (errno != EEXIST)
            error = path + ": " + std::strerror(errno);
        if (!error.empty()) break;
    }
    unlink(temporary.c_str());
    if (saved.empty() && error.empty()) error = folder + ": every name from pelorix-0001.png to pelorix-9999.png is taken";
    return saved;
}
