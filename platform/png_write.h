// Writes an RGB picture as a PNG file.
#pragma once

#include <cstdint>
#include <string>

bool write_png_rgb(const std::string& path, int width, int height, const uint8_t* rgb);
