// The handles of the text box (delete, accept, scale and turn), white on a
// disc, the help card's close button, and the marks of the tips that show
// a success or a failure, white for the tip's dark box.

#include "tools/resgen/Glyph.h"
#include "tools/resgen/GlyphIcons.h"
#include "tools/resgen/GlyphMarks.h"

namespace resgen {

namespace {

// Twice the 30-point side of a text box handle.
constexpr int kHandleSide = 60;
// Twice the largest side of the help card's close button.
constexpr int kCloseSide = 140;
// The tip shows its mark at the mark's own size, beside an activity
// indicator's 37 points.
constexpr int kTipMark = 37;
// A handle's disc nearly fills its square.
constexpr double kDisc = 56;

void deleteMark(Glyph& g) { crossMark(g, 40, 80); }

void acceptMark(Glyph& g) { g.stroke(Glyph::polyline({{36, 62}, {52, 78}, {84, 44}})); }

// A diagonal double arrow: drag the corner to scale and turn the box.
void scaleMark(Glyph& g) {
    g.stroke(Glyph::line({46, 74}, {74, 46}));
    constexpr double kUp = -0.7853981633974483; // up and to the right
    g.arrowHead({86, 34}, kUp, 22, 26);
    g.arrowHead({34, 86}, kUp + 3.141592653589793, 22, 26);
}

// An × in a ring.
void close(Glyph& g) {
    g.stroke(Glyph::circle({60, 60}, 40), Glyph::kSecondary);
    crossMark(g, 46, 74);
}

} // namespace

std::vector<Resource> handleIcons() {
    std::vector<Resource> all;
    addGlyph(all, "del_btn", kHandleSide, kGlyphAccent, onDisc(deleteMark, kDisc));
    addGlyph(all, "paste_btn", kHandleSide, kGlyphInk, onDisc(acceptMark, kDisc));
    addGlyph(all, "scale_btn", kHandleSide, kGlyphInk, onDisc(scaleMark, kDisc));
    addGlyph(all, "help_close", kCloseSide, kGlyphInk, close);
    addGlyph(all, "HUD-done", kTipMark, kGlyphWhite, checkMark);
    addGlyph(all, "HUD-error", kTipMark, kGlyphWhite, [](Glyph& g) { crossMark(g, 32, 88); });
    return all;
}

} // namespace resgen
