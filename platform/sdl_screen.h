// The game's window: shows the 320 x 200 picture (or the 640 x 400 text
// page) at 4:3 in one of three scaling modes (sharp, integer, smooth), with
// black bars where the window's shape differs; maps the host pointer to
// picture pixels and back; keeps its minimum size and remembers its size and
// place as a window (for the settings).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/picture_scaler.h"
#include "platform/platform.h"
#include "platform/sdl_layout.h"

class SdlScreen {
public:
    // Opens the window (SDL video must be initialised).  nullptr with a
    // message in `error` when it cannot.
    // The window's size, place, fullscreen and scaling come from `options`.
    static std::unique_ptr<SdlScreen> open(const PlatformOptions& options, std::string& error);
    static constexpr int kMinWidth = 320, kMinHeight = 240;
    ~SdlScreen();
    SdlScreen(const SdlScreen&) = delete;
    SdlScreen& operator=(const SdlScreen&) = delete;

    // Shows a new picture: 320 x 200 RGB, or the text page, 640 x 400 RGB.
    void show_picture(const uint8_t* rgb);
    void show_text(const uint8_t* rgb);
    // Draws the last picture again (the window was exposed or resized).
    void redraw();
    void toggle_fullscreen();
    void set_scale(ScaleMode mode);
    ScaleMode scale() const { return scale_; }
    // The window changed size or place: keep the minimum size (a window
    // manager may ignore the hint) and remember the windowed size and place.
    void window_changed();
    // Size and place as a window (the last ones before fullscreen) and
    // whether it is fullscreen, into `options`.
    void state(PlatformOptions& options) const;
    // A window position (in SDL's window coordinates) as a picture pixel;
    // `inside` tells whether it lies on the picture.
    void to_picture(int window_x, int window_y, int& x, int& y, bool& inside) const;
    // Moves the host pointer to the centre of picture pixel (x, y).
    void warp_to(int x, int y);
    // The host cursor: hidden over the picture, shown elsewhere.
    void set_cursor_over_picture(bool over);

    // False when the display connection is known to have nothing new to
    // read (X11); true when it may have, or cannot tell.
    bool display_has_data() const;
    // Sleeps up to `ms` milliseconds, waking early when the display has news.
    void wait_for_display(int ms) const;

    uint32_t window_id() const { return SDL_GetWindowID(window_); }
    SDL_Window* window() const { return window_; }
    // True when the picture is scaled on the processor into the window's
    // own surface (the renderer would have been software too).
    bool scales_on_processor() const { return scaler_on_; }

private:
    SdlScreen() = default;
    bool create_textures(std::string& error);
    // Leaves a software renderer for the processor's own scaling into the
    // window's surface, when the window's pixels allow it.
    void use_processor_if_renderer_is_software();
    void draw();
    // The processor's scaling: the picture into the window's surface, the
    // changed part only unless `full`.
    void draw_on_processor(bool full);
    sdl_layout::Size output_size() const;
    sdl_layout::Rect dest() const;  // the picture's rectangle in output pixels
    double output_scale_x() const;  // output pixels per window coordinate
    double output_scale_y() const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* picture_ = nullptr;  // 320 x 200, sampled nearest
    SDL_Texture* text_ = nullptr;     // 640 x 400, sampled nearest
    SDL_Texture* sharp_ = nullptr;    // whole-multiple enlargement, sampled smoothly
    sdl_layout::Size sharp_size_;
    bool showing_text_ = false;
    ScaleMode scale_ = ScaleMode::SHARP;
    int windowed_w_ = 0, windowed_h_ = 0;  // the last size and place as a window
    int windowed_x_ = 0, windowed_y_ = 0;
    bool placed_ = false;                  // windowed_x_/y_ are known
    int cursor_over_ = -1;            // -1: not set yet
    bool scaler_on_ = false;          // scaling on the processor (renderer_ is then null)
    PictureScaler scaler_;
    PictureScaler::Format surface_format_;
    std::vector<uint8_t> picture_rgb_, text_rgb_;
    SDL_Surface* drawn_surface_ = nullptr;  // the surface the scaler last drew into
    int display_fd_ = -1;             // the X11 connection, -1 on other systems
};
