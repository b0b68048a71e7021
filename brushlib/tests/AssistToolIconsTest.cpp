// The assist button shows the chosen assist tool's icon and selected icon:
// every assist tool of the catalogue has both, drawn at the button's size.

#include "base/BundleImage.h"
#include "brush/WDBrush.h"
#include "brush/WDStampGenerator.h"
#include "brushlib/PXBrushesCenter.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(AssistToolIconsTest, EveryAssistToolsIconPairLoadsAtTheButtonsSize) {
    std::set<std::string> tools;
    for (const auto& brush : *PXBrushesCenter::shareInstance().brushes()) {
        const auto& generator = brush->generator();
        // Only generators of tool type 3 are checked. The set compared at the end pins down
        // exactly which classes those are.
        if (generator->toolType() != 3) continue;
        SCOPED_TRACE(generator->className());
        tools.insert(generator->className());
        ASSERT_TRUE(generator->iconImageName());
        ASSERT_TRUE(generator->iconImageSelectedName());
        // The selected icon must name a different image from the plain one.
        EXPECT_NE(*generator->iconImageName(), *generator->iconImageSelectedName());
        for (const auto& name :
             {*generator->iconImageName(), *generator->iconImageSelectedName()}) {
            const auto image = bundleImageNamed(name);
            ASSERT_NE(image, nullptr) << name;
            // Both images must be exactly 120 × 120 pixels; the scoped trace and the streamed name
            // tell which brush and which image failed.
            EXPECT_EQ(image->pixelWidth(), 120) << name;
            EXPECT_EQ(image->pixelHeight(), 120) << name;
        }
    }
    // Because the comparison is exact, a tool of type 3 added to or dropped from the catalogue
    // fails here even when its icons load. Duplicate class names collapse in the set.
    EXPECT_EQ(tools, (std::set<std::string>{"PXRulerBrush", "PXCompassBrush", "PXColorFill",
                                            "PXBezierColorFill", "PXScissor", "PXGradient",
                                            "PXTextBrush"}));
}
