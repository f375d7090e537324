// Writes an RGB picture as a PNG file.
#pragma once

#include <cstdint>
#include <string>

enum class PngCreate {
    REPLACE,    // an existing file (or a link's target) is written over
    NEW_ONLY,   // only a new file: fails if anything is under the name, never follows a link
};

// False with the reason in `error` (when given) when the file cannot be written.
bool write_png_rgb(const std::string& path, int width, int height, const uint8_t* rgb,
                   PngCreate create = PngCreate::REPLACE, std::string* error = nullptr);
