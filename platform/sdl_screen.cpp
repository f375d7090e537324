// The window, its renderer and the two-step scaling of the picture; or,
// where the renderer would be software anyway, the window's own surface and
// the processor's scaling of only what changed (picture_scaler.h).
#include "platform/sdl_screen.h"

#include <SDL_syswm.h>
#include <poll.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/machine.h"

namespace {

// The picture and text-page sizes, used for the textures, the processor buffers, the scaler's
// layout and the pointer mapping.
constexpr sdl_layout::Size kPicture{SCREEN_WIDTH, SCREEN_HEIGHT};
constexpr sdl_layout::Size kTextPage{machine::TEXT_PAGE_WIDTH, machine::TEXT_PAGE_HEIGHT};

}  // namespace

// Steps in order: the window; a renderer (accelerated with target textures, else software); a
// possible switch to the processor's scaling; textures only if a renderer stays; the X11
// descriptor; then a first draw. On an early return the unique_ptr's destructor frees whatever was
// already created.
std::unique_ptr<SdlScreen> SdlScreen::open(const PlatformOptions& options, std::string& error) {
    std::unique_ptr<SdlScreen> screen(new SdlScreen);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const int width = std::max(options.window_width, kMinWidth), height = std::max(options.window_height, kMinHeight);
    // Without a remembered place, the window is centred on the display.
    const int x = options.window_placed ? options.window_x : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    const int y = options.window_placed ? options.window_y : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    screen->window_ = SDL_CreateWindow("Pelorix", x, y, width, height, flags);
    if (screen->window_ == nullptr) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return nullptr;
    }
    screen->scale_ = options.scale;
    screen->windowed_w_ = width;
    screen->windowed_h_ = height;
    // The position is stored even when it is not known; placed_ says whether it means anything.
    screen->windowed_x_ = options.window_x;
    screen->windowed_y_ = options.window_y;
    screen->placed_ = options.window_placed;
    SDL_SetWindowMinimumSize(screen->window_, kMinWidth, kMinHeight);
    // No vsync: presenting must never hold up the game's own 70 Hz.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    screen->renderer_ = SDL_CreateRenderer(screen->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (screen->renderer_ == nullptr) screen->renderer_ = SDL_CreateRenderer(screen->window_, -1, SDL_RENDERER_SOFTWARE);
    if (screen->renderer_ == nullptr) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return nullptr;
    }
    // May destroy renderer_ and turn on the processor's scaling. When the window surface proves
    // unusable, it re-creates a renderer instead, which can fail and leave renderer_ null, hence
    // the check below.
    screen->use_processor_if_renderer_is_software();
    if (!screen->scaler_on_ && screen->renderer_ == nullptr) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return nullptr;
    }
    // Textures are needed only on the renderer path; the processor path draws from picture_rgb_
    // and text_rgb_.
    if (!screen->scaler_on_ && !screen->create_textures(error)) return nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // Only on X11 is the connection's descriptor kept, for display_has_data and wait_for_display;
    // elsewhere it stays -1.
    if (SDL_GetWindowWMInfo(screen->window_, &info) && info.subsystem == SDL_SYSWM_X11)
        screen->display_fd_ = ConnectionNumber(info.info.x11.display);
    screen->draw();
    return screen;
}

// Textures are destroyed before their renderer, and the renderer before its window.
SdlScreen::~SdlScreen() {
    if (sharp_) SDL_DestroyTexture(sharp_);
    if (text_) SDL_DestroyTexture(text_);
    if (picture_) SDL_DestroyTexture(picture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

bool SdlScreen::create_textures(std::string& error) {
    // RGB24 is 3 bytes a pixel, so a row's pitch is width * 3.
    picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, kPicture.w, kPicture.h);
    text_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, kTextPage.w, kTextPage.h);
    if (picture_ == nullptr || text_ == nullptr) {
        error = std::string("cannot create the picture's texture: ") + SDL_GetError();
        return false;
    }
    SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
    SDL_SetTextureScaleMode(text_, SDL_ScaleModeNearest);
    // Start black, like a monitor that has not been sent a picture yet.
    static const uint8_t kBlack[kTextPage.w * kTextPage.h * 3] = {};
    SDL_UpdateTexture(picture_, nullptr, kBlack, kPicture.w * 3);
    SDL_UpdateTexture(text_, nullptr, kBlack, kTextPage.w * 3);
    return true;
}

namespace {

// A renderer that draws with the processor: SDL's own, or OpenGL through a
// software rasterizer (Mesa's llvmpipe and softpipe, as under Xvfb).
bool renderer_is_software(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    // A renderer whose info cannot be read counts as hardware, so the renderer is kept.
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    if ((info.flags & SDL_RENDERER_SOFTWARE) != 0) return true;
    // Only renderers named opengl are asked further; any other non-software renderer is kept.
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;
    // The renderer's context is current: ask it who draws.
    using GetString = const unsigned char* (*)(unsigned);
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (get_string == nullptr) return false;
    const auto* name = reinterpret_cast<const char*>(get_string(0x1F01));  // GL_RENDERER
    if (name == nullptr) return false;
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer"})
        if (std::strstr(name, software) != nullptr) return true;
    return false;
}

}  // namespace

void SdlScreen::use_processor_if_renderer_is_software() {
    // A render driver named in SDL_RENDER_DRIVER is the player's choice: kept.
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr || !renderer_is_software(renderer_)) return;
    // The window's pixels must be 32 bits with whole-byte colours.
    SDL_PixelFormat* format = SDL_AllocFormat(SDL_GetWindowPixelFormat(window_));
    if (format == nullptr) return;
    // The scaler writes whole-byte colours into 32-bit pixels, so each channel must be 8 bits at a
    // byte-aligned shift.
    const bool usable = format->BytesPerPixel == 4 && format->Rloss == 0 && format->Gloss == 0 &&
                        format->Bloss == 0 && format->Rshift % 8 == 0 && format->Gshift % 8 == 0 &&
                        format->Bshift % 8 == 0;
    SDL_FreeFormat(format);
    if (!usable) return;
    // The window surface is requested only once the renderer has been destroyed.
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    // The surface straight to the display (shared memory on X11), not
    // through yet another renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    // On an unusable surface it falls back to a renderer again, and scaler_on_ stays false.
    if (surface == nullptr || surface->format->BytesPerPixel != 4) {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        return;
    }
    // The surface's channel shifts and alpha mask go to the scaler, so it packs pixels in the
    // surface's own order.
    surface_format_ = {surface->format->Rshift, surface->format->Gshift, surface->format->Bshift,
                       surface->format->Amask};
    // Zeroed buffers make the first full draw black.
    picture_rgb_.assign(static_cast<size_t>(kPicture.w) * kPicture.h * 3, 0);
    text_rgb_.assign(static_cast<size_t>(kTextPage.w) * kTextPage.h * 3, 0);
    scaler_on_ = true;
}

void SdlScreen::show_picture(const uint8_t* rgb) {
    // Set first: draw and draw_on_processor choose the source by this flag.
    showing_text_ = false;
    if (scaler_on_) {
        // Copies the buffer's full size, so the caller must supply 320 * 200 * 3 bytes.
        std::memcpy(picture_rgb_.data(), rgb, picture_rgb_.size());
        // false lets the scaler redraw and present only what changed since the last frame.
        draw_on_processor(false);
        return;
    }
    SDL_UpdateTexture(picture_, nullptr, rgb, kPicture.w * 3);
    draw();
}

void SdlScreen::show_text(const uint8_t* rgb) {
    showing_text_ = true;
    if (scaler_on_) {
        std::memcpy(text_rgb_.data(), rgb, text_rgb_.size());
        draw_on_processor(false);
        return;
    }
    SDL_UpdateTexture(text_, nullptr, rgb, kTextPage.w * 3);
    draw();
}

void SdlScreen::draw_on_processor(bool full) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return;
    // A new layout, or a new surface (whose pixels are not ours yet): all of it.
    if (scaler_.set_layout(showing_text_ ? kTextPage : kPicture, dest(), scale_ != ScaleMode::SMOOTH, surface_format_) ||
        surface != drawn_surface_)
        full = true;
    drawn_surface_ = surface;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    // A full draw blackens the whole surface first, which paints the bars.
    if (full) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    const sdl_layout::Rect drawn =
        scaler_.draw(showing_text_ ? text_rgb_.data() : picture_rgb_.data(), static_cast<uint32_t*>(surface->pixels),
                     surface->pitch / 4, full);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    // A full draw presents the whole surface. Otherwise only the rectangle the scaler reports is
    // presented, and nothing at all when it is empty.
    if (full) {
        SDL_UpdateWindowSurface(window_);
    } else if (drawn.w > 0) {
        const SDL_Rect rect{drawn.x, drawn.y, drawn.w, drawn.h};
        SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
    }
}

void SdlScreen::redraw() { draw(); }

void SdlScreen::toggle_fullscreen() {
    // The window's current flags decide which way to switch.
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    draw();
}

void SdlScreen::set_scale(ScaleMode mode) {
    scale_ = mode;
    draw();
}

// While fullscreen, maximized or minimized, nothing is recorded, so the remembered size stays that
// of the last plain window.
void SdlScreen::window_changed() {
    if ((SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) != 0)
        return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w < kMinWidth || h < kMinHeight) {
        // Shrunk below the minimum by a window manager that does not honour
        // the size hint: put it back.
        SDL_SetWindowSize(window_, std::max(w, kMinWidth), std::max(h, kMinHeight));
        SDL_GetWindowSize(window_, &w, &h);
    }
    windowed_w_ = w;
    windowed_h_ = h;
    SDL_GetWindowPosition(window_, &windowed_x_, &windowed_y_);
    placed_ = true;
}

void SdlScreen::state(PlatformOptions& options) const {
    // Any fullscreen flag counts as fullscreen here, not only the desktop kind that
    // toggle_fullscreen sets.
    options.fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    options.window_width = std::max(windowed_w_, kMinWidth);
    options.window_height = std::max(windowed_h_, kMinHeight);
    options.window_placed = placed_;
    options.window_x = windowed_x_;
    options.window_y = windowed_y_;
    options.scale = scale_;
}

// Output size in pixels, which on a high-DPI display can exceed the window's size in coordinates.
sdl_layout::Size SdlScreen::output_size() const {
    sdl_layout::Size size;
    if (scaler_on_)
        SDL_GetWindowSizeInPixels(window_, &size.w, &size.h);
    else
        SDL_GetRendererOutputSize(renderer_, &size.w, &size.h);
    return size;
}

sdl_layout::Rect SdlScreen::dest() const {
    const sdl_layout::Size out = output_size();
    // Only INTEGER mode uses integer_rect; sharp and smooth both fill the largest 4:3 rectangle.
    return scale_ == ScaleMode::INTEGER ? sdl_layout::integer_rect(out) : sdl_layout::picture_rect(out);
}

double SdlScreen::output_scale_x() const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    // For a window 800 coordinates wide drawn on 1600 pixels, this gives 2.0; a zero width gives
    // 1.0.
    return ww > 0 ? static_cast<double>(output_size().w) / ww : 1.0;
}

double SdlScreen::output_scale_y() const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    return wh > 0 ? static_cast<double>(output_size().h) / wh : 1.0;
}

// Two steps: nearest to a whole multiple of the source (sharp pixels), then
// smooth to the picture's rectangle (no uneven pixel widths).
void SdlScreen::draw() {
    if (scaler_on_) {
        // The processor path always draws everything here, since the window may have been exposed
        // or resized.
        draw_on_processor(true);
        return;
    }
    const sdl_layout::Rect to = dest();
    SDL_Texture* source = showing_text_ ? text_ : picture_;
    // For 320 x 200 shown in 1440 x 1080: 1440 / 320 = 4 and 1080 / 200 = 5, so the intermediate
    // is 1280 x 1000, then scaled linearly to 1440 x 1080.
    const sdl_layout::Size sharp = sdl_layout::sharp_size(showing_text_ ? kTextPage : kPicture, to);
    SDL_Texture* shown = source;
    // Smooth: one linear step.  Sharp and integer: nearest to a whole
    // multiple, then linear the rest of the way.
    SDL_SetTextureScaleMode(source, scale_ == ScaleMode::SMOOTH ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    // Without target support the source is drawn straight to the window, sampled nearest, with no
    // linear step.
    if (scale_ != ScaleMode::SMOOTH && SDL_RenderTargetSupported(renderer_)) {
        // The intermediate texture is re-created only when its size changes. If creation fails,
        // sharp_ stays null, the source is shown directly, and the next draw tries again.
        if (sharp_ == nullptr || sharp.w != sharp_size_.w || sharp.h != sharp_size_.h) {
            if (sharp_) SDL_DestroyTexture(sharp_);
            sharp_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, sharp.w, sharp.h);
            sharp_size_ = sharp;
            if (sharp_) SDL_SetTextureScaleMode(sharp_, SDL_ScaleModeLinear);
        }
        if (sharp_ && SDL_SetRenderTarget(renderer_, sharp_) == 0) {
            SDL_RenderCopy(renderer_, source, nullptr, nullptr);
            // The window must be the target again before clearing and copying.
            SDL_SetRenderTarget(renderer_, nullptr);
            shown = sharp_;
        }
    }
    // Clearing to black paints the bars outside the picture's rectangle.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect rect{to.x, to.y, to.w, to.h};
    SDL_RenderCopy(renderer_, shown, nullptr, &rect);
    SDL_RenderPresent(renderer_);
}

void SdlScreen::to_picture(int window_x, int window_y, int& x, int& y, bool& inside) const {
    const sdl_layout::Rect to = dest();
    // The pointer stands on the centre of its window coordinate.
    x = sdl_layout::to_source((window_x + 0.5) * output_scale_x(), to.x, to.w, kPicture.w);
    y = sdl_layout::to_source((window_y + 0.5) * output_scale_y(), to.y, to.h, kPicture.h);
    inside = x >= 0 && x < kPicture.w && y >= 0 && y < kPicture.h;
}

void SdlScreen::warp_to(int x, int y) {
    const sdl_layout::Rect to = dest();
    // The centre is divided back into window coordinates and floored.
    double ox = sdl_layout::source_centre(x, to.x, to.w, kPicture.w) / output_scale_x();
    double oy = sdl_layout::source_centre(y, to.y, to.h, kPicture.h) / output_scale_y();
    SDL_WarpMouseInWindow(window_, static_cast<int>(std::floor(ox)), static_cast<int>(std::floor(oy)));
}

bool SdlScreen::display_has_data() const {
    // Without a descriptor it cannot tell, so it answers true.
    if (display_fd_ < 0) return true;
    pollfd fd{display_fd_, POLLIN, 0};
    // poll with a zero timeout; an error result (-1) also counts as data.
    return poll(&fd, 1, 0) != 0;
}

void SdlScreen::wait_for_display(int ms) const {
    if (display_fd_ < 0) {
        // With no descriptor, SDL waits for an event or the timeout; with a null event it does not
        // remove the event.
        SDL_WaitEventTimeout(nullptr, ms);
        return;
    }
    pollfd fd{display_fd_, POLLIN, 0};
    // The result is not needed: poll returns on data, error or timeout.
    poll(&fd, 1, ms);
}

void SdlScreen::set_cursor_over_picture(bool over) {
    // cursor_over_ starts at -1, so the first call always sets the cursor.
    if (cursor_over_ == static_cast<int>(over)) return;
    cursor_over_ = over;
    SDL_ShowCursor(over ? SDL_DISABLE : SDL_ENABLE);
}
