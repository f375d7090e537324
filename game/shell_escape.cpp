// Shell escape.
#include "game/shell_escape.h"

#include <exception>

#include "display/vga.h"
#include "game/tick_handler.h"
#include "platform/platform.h"
#include "pointer/pointer.h"

namespace {

constexpr char kSaveFile[] = "pelorix.tmp";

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
    // the shell runs.  It is created without following a link planted under
    // its name.
    SaveFileGuard guard;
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
    // Should the file be gone, the palette in memory goes back as it is and
    // the picture stays as the mode set left it.
    handle = i_file_open_read(kSaveFile);
    i_file_read(handle, CurrentPalette, sizeof CurrentPalette);
    load_palette();
    i_file_read(handle, VideoMemory, SCREEN_BYTES);
    i_file_close(handle);
    i_file_delete(kSaveFile);
    screen_on();
    show_pointer();
    install_tick_handler();
}
