// Screenshots of the picture as shown: 4:3 at 1280 x 960, enlarged the sharp
// way (each pixel 4 x 4 by nearest, then the 800 rows smoothly to 960), so a
// picture's pixels keep their edges and their 1 : 1.2 shape of a 4:3 monitor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int SCREENSHOT_WIDTH = 1280, SCREENSHOT_HEIGHT = 960;

// `rgb`: 320 x 200 RGB.  Returns 1280 x 960 RGB.
std::vector<uint8_t> enlarge_for_screenshot(const uint8_t* rgb);

// Writes the enlarged picture as the first free "pelorix-NNNN.png" in
// `folder` (made when missing), never over a file or through a link; the
// file appears whole.
// Returns its path, or "" with the reason in `error`.
std::string save_screenshot(const uint8_t* rgb, const std::string& folder, std::string& error);
