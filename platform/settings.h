// The port's settings file, settings.ini: the window's size and place,
// fullscreen, scaling, mute, volume and pause on focus loss, read at start
// (the command line wins over it) and written when the game ends.
//
//   [window]
//   width = 960
//   height = 720
//   x = 100                 ; absent: centred
//   y = 80
//   fullscreen = false
//   scale = sharp           ; sharp, integer or smooth
//   [sound]
//   mute = false
//   volume = 100            ; 0..100
//   [game]
//   pause_on_focus_loss = true
#pragma once

#include <functional>
#include <string>

#include "platform/bios_keys.h"
#include "platform/platform.h"

// What the port's own keys change: F9 mutes and unmutes, F10 and F11 turn
// the volume down and up by 10 (and unmute), F8 takes the next scaling mode
// (sharp, integer, smooth).  Other keys change nothing.
void apply_port_key(bios_keys::PortKey key, bool& mute, int& volume, ScaleMode& scale);

// The names of the scaling modes, and back.  False for an unknown name.
const char* scale_mode_name(ScaleMode mode);
bool scale_mode_from_name(const std::string& name, ScaleMode& mode);

// Reads the settings in `text` into `options`.  A line that is not a
// setting, names an unknown one or holds a bad value is ignored, with one
// call of `warn` naming its line.
void parse_settings(const std::string& text, PlatformOptions& options,
                    const std::function<void(const std::string&)>& warn);
// Reads the settings file at `path` (a regular file; a missing one is no
// settings).  Warnings go to standard error, naming the file.
void read_settings_file(const std::string& path, PlatformOptions& options);

std::string settings_text(const PlatformOptions& options);
// Writes the settings file atomically; false with the reason in `error`.
bool write_settings_file(const std::string& path, const PlatformOptions& options, std::string& error);
