// The console text page.
#include "platform/text_page.h"

#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "platform/text_font.h"

namespace {

constexpr int kColumns = 80, kRows = 25;
// It holds zero bytes until reset_text_page fills it with spaces, and those zero bytes draw blank
// too.
char g_page[kRows][kColumns];
int g_column = 0, g_row = 0;
// Raised by every reset and every write, even of an empty string.
uint64_t g_version = 1;

void scroll_up() {
    std::memmove(g_page[0], g_page[1], sizeof g_page - sizeof g_page[0]);
    std::memset(g_page[kRows - 1], ' ', kColumns);
    g_row = kRows - 1;
}

// A printable character at column 80 first wraps to the next row, so a full row followed by "\n"
// moves down one row, not two. "\n" keeps the column, only "\r" returns it to 0, and "\b" steps
// back without erasing.
void put(char c) {
    if (c == '\r') {
        g_column = 0;
    } else if (c == '\n') {
        if (++g_row == kRows) scroll_up();
    } else if (c == '\b') {
        if (g_column > 0) --g_column;
    } else {
        if (g_column == kColumns) {
            g_column = 0;
            if (++g_row == kRows) scroll_up();
        }
        g_page[g_row][g_column++] = c;
    }
}

}  // namespace

void reset_text_page() {
    std::memset(g_page, ' ', sizeof g_page);
    g_column = g_row = 0;
    ++g_version;
}

void text_page_write(const char* text) {
    for (const char* p = text; *p; ++p) put(*p);
    ++g_version;
}

uint64_t text_page_version() { return g_version; }

void draw_text_page(uint8_t* rgb, int pitch) {
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            auto c = static_cast<unsigned char>(g_page[row][column]);
            for (int y = 0; y < 16; ++y) {
                uint8_t bits = text_font_row(c, y);
                // `pitch` counts pixels of three bytes each, and a cell spans 16 pixel rows down
                // and 8 pixels across.
                uint8_t* out = rgb + 3 * ((row * 16 + y) * pitch + column * 8);
                for (int x = 0; x < 8; ++x) {
                    uint8_t level = (bits & (0x80 >> x)) ? 0xAA : 0x00;
                    out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = level;
                }
            }
        }
}

void i_console_write(const char* text) {
    text_page_write(text);
    // The terminal the game was started from shows it too.
    std::fputs(text, stdout);
    std::fflush(stdout);
}
