#include "tools/corepictures/HelpPictures.h"

#include "base/WDColor.h"
#include "canvas/PXRulerView.h"
#include "canvas/WDEyedropper.h"
#include "geometry/WDCompoundPath.h"
#include "geometry/WDPath.h"
#include "platform/ui/Compositor.h"
#include "tools/corepictures/DrawnView.h"
#include "tools/illustration/Hand.h"
#include "tools/illustration/Palette.h"
#include "tools/illustration/Scenery.h"

#include <cmath>
#include <numbers>

namespace corepictures {

namespace {

using namespace illustration;
using namespace illustration::palette;

constexpr double kPi = std::numbers::pi;

// The scene built on a root view of width × height points, rendered to
// 1200 × 900 pixels.
gfx::ImagePtr renderScene(double width, double height,
                          const std::function<void(const ui::ViewPtr& root)>& build) {
    auto root = ui::View::create({0, 0, width, height});
    root->setBackgroundColour(gfx::Color::white());
    build(root);
    auto image = ui::renderToImage(*root, kHelpWidth / width);
    if (!image || (*image)->pixelWidth() != kHelpWidth || (*image)->pixelHeight() != kHelpHeight)
        return nullptr;
    return *image;
}

void addDrawing(const ui::ViewPtr& root, DrawnView::Draw draw) {
    root->addSubview(std::make_shared<DrawnView>(root->bounds(), std::move(draw)));
}

// A painting on the canvas: sky, sun, clouds, two rolling hills, a tree.
void paintedLandscape(gfx::Context& c, const gfx::Rect& r, gfx::Point sun, double sunRadius) {
    const double outline = r.height() / 60;
    c.setFillColor(kSky);
    c.fillRect(r);
    drawSun(c, sun, sunRadius, outline);
    drawCloud(c, {r.minX() + r.width() * 0.2, r.minY() + r.height() * 0.2}, r.width() * 0.2,
              outline);
    drawCloud(c, {r.minX() + r.width() * 0.56, r.minY() + r.height() * 0.34}, r.width() * 0.14,
              outline);
    drawHills(c, r, 0.62, 0.05, 1.2, 0.1, kTeal, outline);
    drawHills(c, r, 0.76, 0.04, 1.6, 0.55, kLeaf, outline);
    drawTree(c, {r.minX() + r.width() * 0.16, r.minY() + r.height() * 0.8}, r.height() * 0.34,
             kTeal, outline);
    for (int i = 0; i < 4; ++i)
        drawFlower(c, {r.minX() + r.width() * (0.36 + 0.08 * i), r.minY() + r.height() * 0.93},
                   r.height() * 0.08, i % 2 ? kRose : kWhite, outline / 2);
}

// The pen overlay's drawing of a pen path, as the canvas shows it.
void addPenPaths(const ui::ViewPtr& root, const std::shared_ptr<WDCompoundPath>& paths) {
    addDrawing(root, [paths](gfx::Context& c, const gfx::Rect&) {
        paths->drawInContext(c, gfx::Color::grey(0.75), false, gfx::AffineTransform::identity(),
                             true);
    });
}

std::shared_ptr<WDPath> penPath(const gfx::Path& outline) {
    return WDPath::pathWithCGPath(outline);
}

// ---- The scenes ----

// A long press on the ruler over a painting, which hides it.
gfx::ImagePtr hideRuler() {
    constexpr double W = 900, H = 675;
    return renderScene(W, H, [](const ui::ViewPtr& root) {
        addDrawing(root, [](gfx::Context& c, const gfx::Rect& r) {
            paintedLandscape(c, r, {r.width() * 0.8, r.height() * 0.2}, r.height() * 0.1);
        });
        // As the main screen makes it: longer than the diagonal, 140 high.
        const double length = 1.3 * std::hypot(W, H);
        auto ruler = PXRulerView::create({(W - length) / 2, (H - 140) / 2, length, 140});
        root->addSubview(ruler);
        const double angle = -0.35;
        ruler->setRotaion(angle);
        ruler->setCenter({W / 2, H / 2});
        const gfx::Point touch{W / 2 + 200 * std::cos(angle), H / 2 + 200 * std::sin(angle)};
        addDrawing(root, [touch](gfx::Context& c, const gfx::Rect& r) {
            drawLongPressMark(c, touch, 1.1);
            drawHand(c, touch, -0.5, 0.85, r.height() / 120);
        });
    });
}

// A long press on the painting: the loupe shows the colour under the finger.
gfx::ImagePtr selectColor() {
    constexpr double W = 600, H = 450;
    const gfx::Point touch{W * 0.72, H * 0.3};
    return renderScene(W, H, [touch](const ui::ViewPtr& root) {
        addDrawing(root, [touch](gfx::Context& c, const gfx::Rect& r) {
            // A sun smaller than the loupe, so its ring shows the yellow
            // picked against the sky.
            paintedLandscape(c, r, touch, r.height() * 0.09);
        });
        // As the canvas makes it, centred on the finger.
        auto loupe = std::make_shared<WDEyedropper>(gfx::Rect{0, 0, 160, 160});
        loupe->setCenter(touch);
        loupe->setBorderWidth(20);
        loupe->setColor(WDColor::colorWithRed(float(kYellow.red), float(kYellow.green),
                                              float(kYellow.blue), 1));
        root->addSubview(loupe);
        addDrawing(root, [touch](gfx::Context& c, const gfx::Rect& r) {
            drawHand(c, touch, -0.45, 0.6, r.height() / 120);
        });
    });
}

// A pen path with its nodes and handles out for editing; a long press on
// blank paper starts or ends the editing.
gfx::ImagePtr editPath() {
    constexpr double W = 600, H = 450;
    const gfx::Point touch{W * 0.76, H * 0.7};
    return renderScene(W, H, [touch](const ui::ViewPtr& root) {
        auto paths = WDCompoundPath::create();
        gfx::Path wave;
        wave.moveTo({60, 380});
        wave.curveTo({140, 300}, {200, 420}, {280, 360});
        wave.curveTo({340, 315}, {380, 400}, {440, 380});
        paths->addSubpath(penPath(wave));
        gfx::Path drop;
        drop.moveTo({250, 60});
        drop.curveTo({330, 110}, {390, 190}, {360, 250});
        drop.curveTo({330, 310}, {180, 310}, {150, 250});
        drop.curveTo({120, 190}, {170, 110}, {250, 60});
        drop.closeSubpath();
        auto editing = penPath(drop);
        paths->addSubpath(editing);
        editing->setSelected(true);
        editing->selectAllNodes();
        paths->setEditingPath(editing);
        addPenPaths(root, paths);
        addDrawing(root, [touch](gfx::Context& c, const gfx::Rect& r) {
            drawLongPressMark(c, touch, 0.75);
            drawHand(c, touch, -0.4, 0.55, r.height() / 120);
        });
    });
}

// Three pen paths; a double tap (or a long press) on one picks it.
gfx::ImagePtr selectPath() {
    constexpr double W = 600, H = 450;
    // A point on the star's outline: its upper right arm's outer edge.
    const gfx::Point centre{330, 200};
    auto starCorner = [&centre](int i) {
        const double radius = i % 2 == 0 ? 130 : 56;
        const double a = -kPi / 2 + i * kPi / 5;
        return gfx::Point{centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)};
    };
    const gfx::Point a = starCorner(2), b = starCorner(3);
    const gfx::Point touch{(a.x + b.x) / 2, (a.y + b.y) / 2};
    return renderScene(W, H, [&](const ui::ViewPtr& root) {
        auto paths = WDCompoundPath::create();
        paths->addSubpath(penPath(gfx::Path::ellipse({50, 70, 150, 150})));
        gfx::Path wave;
        wave.moveTo({70, 380});
        wave.curveTo({150, 300}, {230, 430}, {320, 370});
        wave.curveTo({380, 330}, {440, 400}, {540, 360});
        paths->addSubpath(penPath(wave));
        gfx::Path star;
        for (int i = 0; i < 10; ++i)
            if (i == 0)
                star.moveTo(starCorner(i));
            else
                star.lineTo(starCorner(i));
        star.closeSubpath();
        auto picked = penPath(star);
        paths->addSubpath(picked);
        picked->setSelected(true);
        addPenPaths(root, paths);
        addDrawing(root, [touch](gfx::Context& c, const gfx::Rect& r) {
            drawDoubleTapMark(c, touch, 0.75);
            drawHand(c, touch, -0.35, 0.55, r.height() / 120);
        });
    });
}

} // namespace

std::vector<HelpPicture> helpPictures() {
    return {{"help_hide_ruler", hideRuler},
            {"help_select_color", selectColor},
            {"help_path_edit_en", editPath},
            {"help_path_select_en", selectPath}};
}

} // namespace corepictures
