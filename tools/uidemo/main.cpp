// A few views and controls of the toolkit in the SDL window.
//
//   uidemo                               opens the window until it is closed
//   uidemo --render-one-frame=out.png    draws one frame, checks a known
//                                        pixel, writes the frame and exits

#include "platform/gfx/Context.h"
#include "platform/host/SDLHost.h"
#include "platform/sys/FileIO.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/RotationGestureRecognizer.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/Window.h"
#include "tools/ToolUsage.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The swatch the frame check looks for.
constexpr gfx::Rect kSwatch{20, 20, 60, 60};
// renderOneFrame reads the pixel at the swatch's middle and wants each channel within 2 of these
// values times 255, rounded.
constexpr ui::Colour kSwatchColour{0.9, 0.3, 0.1, 1};

// A 120 x 80 picture for the image view: a gradient between the two colours from corner to corner,
// with a white circle 40 across at (40, 20).
gfx::ImagePtr makeGradientImage() {
    auto context = gfx::Context::imageContext({120, 80}, 2);
    const gfx::Gradient gradient =
        gfx::Gradient::evenlySpaced({{0, 0.2, 0.6, 1}, {1, 0.8, 0.3, 1}});
    context->drawLinearGradient(gradient, {0, 0}, {120, 80});
    context->setFillColor(gfx::Color::white());
    context->fillPath(gfx::Path::ellipse({40, 20, 40, 40}));
    return context->makeImage();
}

// Builds every view once in didFinishLaunching; the controls reach the labels and spinner they
// update through what their actions capture.
class DemoDelegate : public ui::ApplicationDelegate {
public:
    bool didFinishLaunching(ui::Application&) override {
        window_ = ui::Window::create();
        window_->setBackgroundColour(ui::Colour::grey(0.93));

        // Nothing is placed over this square, so the frame check sees its colour alone.
        auto swatch = ui::View::create(kSwatch);
        swatch->setBackgroundColour(kSwatchColour);
        window_->addSubview(swatch);

        auto title = std::make_shared<ui::Label>(gfx::Rect{100, 20, 400, 40});
        title->setText("Pentimo view toolkit");
        title->setFont(gfx::Font::boldSystemFont(24));
        title->setTextShadowColour(ui::Colour::grey(1));
        window_->addSubview(title);

        auto counter = std::make_shared<ui::Label>(gfx::Rect{250, 110, 300, 30});
        counter->setText("Not pressed yet");
        window_->addSubview(counter);
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setFrame({20, 100, 200, 50});
        button->setBackgroundColour(ui::Colour{0.2, 0.4, 0.8, 1});
        button->setCornerRadius(10);
        button->setTitle("Press me", ui::ControlStateNormal);
        button->setTitleColour(ui::Colour::grey(0.8), ui::ControlStateHighlighted);
        // n lives in the mutable closure, so the count carries from press to press: the first
        // press shows "Pressed 1 times", the second "Pressed 2 times".
        button->addTarget(
            "press",
            [counter, n = 0](ui::Control&, const ui::Event*) mutable {
                counter->setText("Pressed " + std::to_string(++n) + " times");
            },
            ui::ControlEventTouchUpInside);
        window_->addSubview(button);

        auto valueLabel = std::make_shared<ui::Label>(gfx::Rect{340, 175, 200, 30});
        auto slider = std::make_shared<ui::Slider>(gfx::Rect{20, 170, 300, 40});
        slider->setValue(0.25);
        // The label starts with the slider's starting value; after that the ValueChanged action
        // keeps it in step.
        valueLabel->setText("0.25");
        slider->addTarget(
            "value",
            [valueLabel](ui::Control& c, const ui::Event*) {
                char text[32];
                // Two decimals, e.g. 0.25; the cast holds because this action is registered on the
                // slider alone.
                std::snprintf(text, sizeof text, "%.2f", static_cast<ui::Slider&>(c).value());
                valueLabel->setText(text);
            },
            ui::ControlEventValueChanged);
        window_->addSubview(slider);
        window_->addSubview(valueLabel);

        auto toggle = std::make_shared<ui::Switch>(gfx::Rect{20, 230, 0, 0});
        // The switch starts on and the spinner starts animating, so the two agree before the first
        // toggle.
        toggle->setOn(true);
        window_->addSubview(toggle);
        auto spinner = std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::Grey);
        spinner->setCenter({110, 245});
        spinner->startAnimating();
        window_->addSubview(spinner);
        toggle->addTarget(
            "toggle",
            [spinner](ui::Control& c, const ui::Event*) {
                if (static_cast<ui::Switch&>(c).isOn())
                    spinner->startAnimating();
                else
                    spinner->stopAnimating();
            },
            ui::ControlEventValueChanged);

        // A picture to pinch with the wheel or two fingers, and turn with
        // shift and the wheel.
        auto picture = std::make_shared<ui::ImageView>(gfx::Rect{20, 290, 240, 160});
        picture->setImage(makeGradientImage());
        picture->setContentMode(ui::ContentMode::ScaleAspectFit);
        // Touches must reach the view for its recognizers, and a two-finger pinch needs more than
        // one touch at once.
        picture->setUserInteractionEnabled(true);
        picture->setMultipleTouchEnabled(true);
        // Applies each step's scale to the view's transform and then puts the recognizer back at
        // 1, so no step is applied again on top of earlier ones.
        auto pinch = std::make_shared<ui::PinchGestureRecognizer>([](ui::GestureRecognizer& r) {
            auto& p = static_cast<ui::PinchGestureRecognizer&>(r);
            if (auto v = p.view()) v->setTransform(v->transform().scaled(p.scale(), p.scale()));
            p.setScale(1);
        });
        // The same for turning: each step's angle joins the transform, then the rotation goes back
        // to 0.
        auto rotation =
            std::make_shared<ui::RotationGestureRecognizer>([](ui::GestureRecognizer& r) {
                auto& g = static_cast<ui::RotationGestureRecognizer&>(r);
                if (auto v = g.view()) v->setTransform(v->transform().rotated(g.rotation()));
                g.setRotation(0);
            });
        picture->addGestureRecognizer(pinch);
        picture->addGestureRecognizer(rotation);
        window_->addSubview(picture);

        window_->makeKeyAndVisible();
        return true;
    }

private:
    // Holds the window for the delegate's life; nothing else in this file owns it.
    std::shared_ptr<ui::Window> window_;
};

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    // A plain binary stream; the stream state after the write is the result, so a failed open or a
    // short write gives false.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

// Draws a frame through the host and reads it back, writes it as a PNG when a path is given, then
// checks the swatch's colour. It returns 1 on any failure and 0 otherwise.
int renderOneFrame(host::SDLHost& host, const std::string& path) {
    auto frame = host.drawFrameAndReadBack();
    if (!frame) {
        std::fprintf(stderr, "uidemo: %s\n", frame.error().description().c_str());
        return 1;
    }
    const gfx::Image& image = **frame;
    // An empty path, from the bare flag, skips the file but still checks the frame.
    if (!path.empty()) {
        auto png = image.encodePNG();
        if (!png || !writeFile(path, *png)) {
            std::fprintf(stderr, "uidemo: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    const double scale = image.scale();
    // The swatch centre in points times the image scale: (50, 50) at scale 2 is pixel (100, 100).
    const int x = int(kSwatch.midX() * scale), y = int(kSwatch.midY() * scale);
    // Only the far edges are checked, as the swatch lies at positive coordinates.
    if (x >= image.pixelWidth() || y >= image.pixelHeight()) {
        std::fprintf(stderr, "uidemo: the frame is too small (%dx%d)\n", image.pixelWidth(),
                     image.pixelHeight());
        return 1;
    }
    const uint8_t* p = image.bitmap().pixel(x, y);
    // Each swatch component times 255, rounded to the nearest level.
    const int expected[3] = {int(std::lround(kSwatchColour.red * 255)),
                             int(std::lround(kSwatchColour.green * 255)),
                             int(std::lround(kSwatchColour.blue * 255))};
    for (int i = 0; i < 3; ++i) {
        // Each of the first three bytes may differ by at most 2 from its expected level.
        if (std::abs(int(p[i]) - expected[i]) > 2) {
            std::fprintf(stderr, "uidemo: pixel (%d, %d) is %d,%d,%d, expected %d,%d,%d\n", x, y,
                         p[0], p[1], p[2], expected[0], expected[1], expected[2]);
            return 1;
        }
    }
    std::printf("uidemo: frame of %dx%d checked\n", image.pixelWidth(), image.pixelHeight());
    return 0;
}

} // namespace

// Accepts only the flag, bare or with =path; any other argument prints the usage. When the flag is
// given twice, the last one counts.
int main(int argc, char** argv) {
    std::optional<std::string> renderPath;
    constexpr std::string_view flag = "--render-one-frame";
    constexpr const char* kUsage = "uidemo [--render-one-frame[=out.png]]";
    if (tools::asksForHelp(argc, argv)) return tools::showUsage(kUsage, true);
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == flag) {
            renderPath = "";
        } else if (arg.starts_with(flag) && arg.size() > flag.size() && arg[flag.size()] == '=') {
            // "--render-one-frame=" with nothing after the = sets the same empty path as the bare
            // flag, while "--render-one-frameX" is refused.
            renderPath = std::string(arg.substr(flag.size() + 1));
        } else {
            return tools::showUsage(kUsage, false);
        }
    }
    host::SDLHostOptions options;
    options.title = "Pentimo UI demo";
    options.size = {800, 600};
    auto made = host::SDLHost::create(options);
    if (!made) {
        std::fprintf(stderr, "uidemo: %s\n", made.error().description().c_str());
        return 1;
    }
    host::SDLHost& host = **made;
    // The frame check relies on the delegate's window, so the launch comes before renderOneFrame.
    host.launch(std::make_shared<DemoDelegate>());
    if (renderPath) return renderOneFrame(host, *renderPath);
    // Without the flag, runs until the window is closed and returns the host's status.
    return host.run();
}
