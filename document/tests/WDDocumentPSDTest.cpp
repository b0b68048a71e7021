// A painting's PSD export read back by an independent reader (psd-tools,
// run by Debian's own python3).

#include "base/WDColor.h"
#include "document/WDPSDWriter.h"
#include "document/tests/DocumentTestSupport.h"
#include "engine/tests/PaintingTestSupport.h"
#include "platform/sys/testing/ProgramOutput.h"

#include <nlohmann/json.hpp>

using namespace doctest;

namespace {

using Bytes = std::vector<uint8_t>;

// Runs /usr/bin/python3 on psd_read.py from the tests folder with the PSD's path and returns its
// output as text. The test parses that text as JSON with width, height, layers, merged and
// composite fields, and reports an empty result as psd-tools being unavailable.
std::optional<std::string> readWithPsdTools(const fs::path& psd) {
    const fs::path script = fs::path(PENTIMO_DOCUMENT_TESTS_DIR) / "psd_read.py";
    return sys::testing::programOutput({"/usr/bin/python3", script.string(), psd.string()},
                                       sys::Paths::temporary() / "document_psd_read.json");
}

// Differs along both axes, so a flipped or mirrored layer is seen.
Bytes gradient(int width, int height, uint8_t alphaLeft, uint8_t alphaRight, uint8_t blue) {
    // Pixels are RGBA, four bytes each, rows from top to bottom. Red climbs with x and green with
    // y, each reaching 255 at the last column or row: in the 8-wide test, x = 3 gives 3 × 255 / 7
    // = 109.
    Bytes bytes(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t i = (size_t(y) * width + x) * 4;
            bytes[i] = uint8_t(x * 255 / (width - 1));
            bytes[i + 1] = uint8_t(y * 255 / (height - 1));
            bytes[i + 2] = blue;
            // Alpha splits at width / 2. With width 8, columns 0–3 take alphaLeft and columns 4–7
            // take alphaRight.
            bytes[i + 3] = x < width / 2 ? alphaLeft : alphaRight;
        }
    return bytes;
}

} // namespace

TEST_F(DocumentTest, APaintingsPSDReadsBackInPsdTools) {
    // Eight different bytes a row code to nine: odd row codes, which a pad
    // byte would make unreadable.
    constexpr int kWidth = 8, kHeight = 7;
    auto painting = WDPainting::create({kWidth, kHeight});
    // The three layers are an opaque one, one clear on its left half and one clear on its right
    // half, so both opaque and fully transparent pixels are written.
    const Bytes pixels[3] = {gradient(kWidth, kHeight, 255, 255, 40),
                             gradient(kWidth, kHeight, 0, 200, 160),
                             gradient(kWidth, kHeight, 120, 0, 250)};
    for (int i = 0; i < 3; ++i)
        painting->insertLayer(painttest::layerWith(painting, pixels[i]), uint64_t(i));
    // Layer 1 gets multiply, half opacity and locked alpha. Layer 2 gets screen, three-quarter
    // opacity and is hidden. Layer 0 keeps the defaults, which come first in the expected arrays
    // below.
    painting->layers()[1]->setBlendMode(kWDBlendModeMultiply);
    painting->layers()[1]->setOpacity(0.5f);
    painting->layers()[1]->setAlphaLocked(true);
    painting->layers()[2]->setBlendMode(kWDBlendModeScreen);
    painting->layers()[2]->setOpacity(0.75f);
    painting->layers()[2]->setVisible(false);
    changetest::endTurn();

    const fs::path url = freshFolder("psd") / "P.pentimo_unpacked";
    auto document = WDDocument::create(url, painting);
    ASSERT_EQ(open(*document), true);
    const fs::path psd = sys::Paths::temporary() / "painting.psd";
    // writeTemp returns an error only when it fails, so an empty result means the PSD was written.
    // The validator then checks the file's structure before psd-tools reads it.
    ASSERT_FALSE(document->writeTemp(psd, "com.adobe.photoshop-image"));
    auto bytes = sys::FileIO::read(psd).value();
    EXPECT_NO_THROW(WDPSDWriter::validatePSD(
        std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())));
    auto contents = document->contentsForType("com.adobe.photoshop-image");
    ASSERT_TRUE(contents && contents->bytes);
    // The in-memory export must have the same length as the file that writeTemp wrote.
    EXPECT_EQ(contents->bytes->size(), bytes.size());

    auto text = readWithPsdTools(psd);
    ASSERT_TRUE(text) << "python3-psd-tools could not read the file (is it installed?)";
    const auto json = nlohmann::json::parse(*text);
    EXPECT_EQ(json["width"], kWidth);
    EXPECT_EQ(json["height"], kHeight);
    const auto& layers = json["layers"];
    ASSERT_EQ(layers.size(), 3u);
    // These are the expected values for each layer, in layer order. The blend modes are PSD keys,
    // and multiply's key ends in a space. Opacity 0.5 × 255 = 127.5 is expected as 127 and 0.75 ×
    // 255 = 191.25 as 191, so the fraction is dropped.
    const char* keys[] = {"norm", "mul ", "scrn"};
    const int opacities[] = {255, 127, 191};
    const bool visible[] = {true, true, false};
    const bool locked[] = {false, true, false};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(layers[i]["blend_mode"], keys[i]);
        EXPECT_EQ(layers[i]["opacity"], opacities[i]);
        EXPECT_EQ(layers[i]["visible"], visible[i]);
        EXPECT_EQ(layers[i]["transparency_protected"], locked[i]);
        const auto rgba = layers[i]["rgba"].get<Bytes>();
        ASSERT_EQ(rgba.size(), pixels[i].size());
        for (size_t p = 0; p < rgba.size(); p += 4) {
            ASSERT_EQ(rgba[p + 3], pixels[i][p + 3]) << p;
            // For a pixel with alpha 0, only the alpha byte is compared, and its colour bytes need
            // not come back.
            if (rgba[p + 3] == 0) continue;
            for (size_t c = 0; c < 3; ++c)
                ASSERT_EQ(rgba[p + c], pixels[i][p + c]) << p << " row 0 on top";
        }
    }
    // The painting flattened over white: the file's own image equals it, and
    // psd-tools' compositing of the layers is within one step of it.
    const auto flat = painting->canvasPixelsWithSize(painting->dimensions(), WDColor::whiteColor());
    ASSERT_TRUE(flat);
    // The file's merged image must equal the painting flattened over white, byte for byte.
    EXPECT_EQ(json["merged"].get<Bytes>(), *flat);
    const auto composite = json["composite"].get<Bytes>();
    ASSERT_EQ(composite.size(), flat->size());
    for (size_t p = 0; p < composite.size(); p += 4) {
        // psd-tools' composite keeps its alpha, so each channel is first laid over white as c × a
        // + 255 × (1 − a). For a = 0.5 and c = 100 that gives 177.5, which must lie within 1 of
        // the flattened pixel.
        const double a = composite[p + 3] / 255.0;
        for (size_t c = 0; c < 3; ++c)
            EXPECT_NEAR(composite[p + c] * a + 255 * (1 - a), (*flat)[p + c], 1.0)
                << p << " channel " << c;
    }
}
