// Shell escape.
#include "game/shell_escape.h"

#include <cstring>
#include <exception>

#include "display/vga.h"
#include "game/tick_handler.h"
#include "platform/platform.h"
#include "pointer/pointer.h"

namespace {

constexpr char kSaveFile[] = "pelorix.tmp";

// The same picture and palette, kept in memory too: when the save file
// cannot be written (a read-only directory) or what stands under its name on
// return is not the file written, the screen comes back from here instead of
// black.
uint8_t g_saved_palette[PALETTE_BYTES];
uint8_t g_saved_screen[SCREEN_BYTES];

// Should the program end while the shell runs (the window closed), the save
// file goes with it.
struct SaveFileGuard {
    ~SaveFileGuard() {
        if (std::uncaught_exceptions() > 0) i_file_discard(kSaveFile);
    }
};

}  // namespace

void shell_escape() {
    remove_tick_handler();
    hide_pointer();

    // The palette and the picture (without the pointer) wait in a file while
    // the shell runs.  It is created afresh, never through a link planted
    // under its name.
    SaveFileGuard guard;
    std::memcpy(g_saved_palette, CurrentPalette, sizeof g_saved_palette);
    std::memcpy(g_saved_screen, VideoMemory, sizeof g_saved_screen);
    int handle = i_file_create_private(kSaveFile);
    i_file_write(handle, CurrentPalette, sizeof CurrentPalette);
    i_file_write(handle, VideoMemory, SCREEN_BYTES);
    i_file_close(handle);

    set_text_mode();
    i_console_write("Type EXIT to return to PELORIX....\r\n");
    // The shell is a child process: whatever directory it moves to, the
    // game's own stays where it was.
    i_run_shell();
    i_console_write("\r\nReturn to PELORIX, please wait...");

    set_graphics_mode();
    screen_off();
    // Only the very file written is read back: a link, a hard link or a FIFO
    // put in its place meanwhile feeds nothing in.  Whatever is not read
    // whole from it comes from the copy in memory.
    handle = i_file_open_private(kSaveFile);
    if (i_file_read(handle, CurrentPalette, sizeof CurrentPalette) != static_cast<long>(sizeof CurrentPalette))
        std::memcpy(CurrentPalette, g_saved_palette, sizeof CurrentPalette);
    load_palette();
    if (i_file_read(handle, VideoMemory, SCREEN_BYTES) != SCREEN_BYTES)
        std::memcpy(VideoMemory, g_saved_screen, SCREEN_BYTES);
    i_file_close(handle);
    if (handle >= 0) i_file_delete(kSaveFile);
    screen_on();
    show_pointer();
    install_tick_handler();
}
