#include "platform/host/StartupAlert.h"

#include "platform/gfx/Context.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Text.h"
#include "platform/sys/Localized.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace host {

namespace {

// Kept free between the window and the screen's edges, on every side.
constexpr double kScreenMargin = 24;
// Around the message and the button, inside the window.
constexpr double kPadding = 20;
// The longest line the message is given where the screen has room: a line
// a person reads at one glance.
constexpr double kComfortableLine = 560;
constexpr gfx::Size kButtonSize{96, 32};
// Between the message and the button.
constexpr double kButtonGap = 16;

const gfx::Font& messageFont() {
    static const gfx::Font font = gfx::Font::systemFont(gfx::Font::kSystemFontSize);
    return font;
}

std::string buttonTitle() { return sys::localized("OK"); }

// Video turned on for the alert alone goes off with it.
struct VideoForTheAlert {
    bool turnedOn = false;
    ~VideoForTheAlert() {
        if (turnedOn) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

} // namespace

StartupAlertLayout layoutStartupAlert(std::string_view message, gfx::Size screen) {
    const gfx::Font& font = messageFont();
    const double widest = std::max(1.0, screen.width - 2 * kScreenMargin - 2 * kPadding);
    const double natural = std::ceil(gfx::measureText(message, font).width);
    const double textWidth = std::max(1.0, std::min({natural, kComfortableLine, widest}));
    double textHeight = std::ceil(gfx::measureTextInWidth(message, font, textWidth).height);
    const double chrome = 2 * kPadding + kButtonGap + kButtonSize.height;
    // A message taller than the screen keeps the button in sight; its last
    // lines are cut.
    const double tallest = screen.height - 2 * kScreenMargin - chrome;
    if (tallest > 0) textHeight = std::min(textHeight, tallest);

    StartupAlertLayout layout;
    layout.window.width = std::max(textWidth, kButtonSize.width) + 2 * kPadding;
    layout.window.height = textHeight + chrome;
    layout.text = {kPadding, kPadding, textWidth, textHeight};
    layout.button = {layout.window.width - kPadding - kButtonSize.width,
                     layout.window.height - kPadding - kButtonSize.height, kButtonSize.width,
                     kButtonSize.height};
    return layout;
}

gfx::ImagePtr drawStartupAlert(std::string_view message, const StartupAlertLayout& layout) {
    auto context = gfx::Context::imageContext(layout.window);
    context->setFillColor(gfx::Color::grey(0.95));
    context->fillRect({{0, 0}, layout.window});

    // Lines past a height cut for the screen go; nothing is cut sideways
    // (the lines are wrapped to the width).
    context->save();
    context->clipToRect({0, layout.text.minY(), layout.window.width, layout.text.height()});
    context->setFillColor(gfx::Color::grey(0.1));
    context->drawTextInRect(message, layout.text, messageFont());
    context->restore();

    context->setFillColor(gfx::Color::white());
    context->fillRect(layout.button);
    context->setStrokeColor(gfx::Color::grey(0.55));
    context->setLineWidth(1);
    context->strokeRect(layout.button.insetBy(0.5, 0.5));
    const std::string title = buttonTitle();
    const double lineHeight = gfx::lineHeight(messageFont());
    context->setFillColor(gfx::Color::grey(0.1));
    context->drawTextInRect(title,
                            {layout.button.minX(), layout.button.midY() - lineHeight / 2,
                             layout.button.width(), lineHeight},
                            messageFont(), gfx::TextAlignment::Center);
    return context->makeImage();
}

bool showStartupAlertWindow(const std::string& title, const std::string& message) {
    VideoForTheAlert video;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        video.turnedOn = true;
    }
    const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver.empty() || driver == "dummy" || driver == "offscreen") return false;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 && SDL_GetDisplayBounds(0, &usable) != 0)
        return false;

    const StartupAlertLayout layout =
        layoutStartupAlert(message, {double(usable.w), double(usable.h)});
    const gfx::ImagePtr image = drawStartupAlert(message, layout);
    if (!image) return false;
    const gfx::Bitmap& pixels = image->bitmap();
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> drawn(
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels.data()), pixels.width(),
                                           pixels.height(), 32, int(pixels.stride()),
                                           SDL_PIXELFORMAT_RGBA32),
        SDL_FreeSurface);
    if (!drawn) return false;

    // Under X the pixels go straight into the window: no GL, whose absence
    // may be the very reason the start was refused. Elsewhere SDL chooses.
    if (driver == "x11") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const int width = pixels.width(), height = pixels.height();
    std::unique_ptr<SDL_Window, void (*)(SDL_Window*)> window(
        SDL_CreateWindow(title.c_str(), usable.x + std::max(0, (usable.w - width) / 2),
                         usable.y + std::max(0, (usable.h - height) / 2), width, height,
                         SDL_WINDOW_HIDDEN),
        SDL_DestroyWindow);
    if (!window) return false;
    const auto present = [&] {
        SDL_Surface* surface = SDL_GetWindowSurface(window.get());
        return surface && SDL_BlitSurface(drawn.get(), nullptr, surface, nullptr) == 0 &&
               SDL_UpdateWindowSurface(window.get()) == 0;
    };
    SDL_ShowWindow(window.get());
    SDL_RaiseWindow(window.get());
    if (!present()) return false;

    const gfx::Rect button = layout.button;
    for (SDL_Event event; SDL_WaitEvent(&event);) {
        switch (event.type) {
        case SDL_QUIT:
            return true;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) return true;
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                present();
            break;
        case SDL_KEYDOWN:
            switch (event.key.keysym.sym) {
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
            case SDLK_ESCAPE:
            case SDLK_SPACE:
                return true;
            default:
                break;
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT &&
                button.contains(gfx::Point{double(event.button.x), double(event.button.y)}))
                return true;
            break;
        default:
            break;
        }
    }
    // The events could not be waited for: nobody can answer.
    return true;
}

} // namespace host
