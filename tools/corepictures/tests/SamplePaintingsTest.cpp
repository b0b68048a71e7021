// The sample paintings: what a fresh library starts with, as the library
// and the document read them.

#include "tools/corepictures/SamplePaintings.h"
#include "brush/WDBrush.h"
#include "brushlib/PXBrushesCenter.h"
#include "document/CodedClasses.h"
#include "document/WDDocument.h"
#include "document/WDPaintingManager.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "engine/WDShaderTool.h"
#include "platform/sys/FileIO.h"
#include "platform/sys/Paths.h"
#include "platform/sys/RunLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <set>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace corepictures;

// Turns the main run loop until done answers true, yielding the thread when a turn found nothing
// to run, and answers false once 30 seconds pass. On success it also runs until idle, so work
// queued alongside the completion finishes before the test reads state.
bool turnUntil(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (!sys::RunLoop::main().runOnce()) std::this_thread::yield();
        // The limit is checked after each turn, so a call that never completes ends the test with
        // a failed assertion instead of hanging.
        if (std::chrono::steady_clock::now() > limit) return false;
    }
    sys::RunLoop::main().runUntilIdle();
    return true;
}

class SamplePaintingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs before each test: the coded classes are registered and the shared GL context is
        // made current before any library or painting is touched.
        registerCodedClasses();
        WDShaderTool::sharedShader()->makeCurrent();
    }

    // A documents folder of its own, empty.
    static fs::path freshDocuments(const std::string& name) {
        const fs::path folder = sys::Paths::home() / "libraries" / name;
        // Whatever an earlier run left there is removed, so each test starts from an empty folder.
        fs::remove_all(folder);
        fs::create_directories(folder);
        return folder;
    }
};

TEST_F(SamplePaintingsTest, AFreshLibraryStartsWithTheThreeSamplesWhichOpenAsTheyWereSaved) {
    // The folder is empty, so the manager starts it with the samples, named in this order.
    WDPaintingManager library(freshDocuments("fresh"));
    ASSERT_EQ(library.paintingNames(), (std::vector<std::string>{"Flowers", "Meadow", "Seaside"}));
    for (const std::string& name : library.paintingNames()) {
        SCOPED_TRACE(name);
        auto document = library.paintingWithName(name);
        ASSERT_NE(document, nullptr);
        std::optional<bool> opened;
        // Opening completes asynchronously on the main run loop; the handler only records the
        // answer, and turnUntil turns the loop until it arrives.
        document->openWithCompletionHandler([&](bool ok) { opened = ok; });
        ASSERT_TRUE(turnUntil([&] { return opened.has_value(); }));
        ASSERT_TRUE(*opened);
        const auto painting = document->painting();
        ASSERT_NE(painting, nullptr);
        EXPECT_EQ(painting->dimensions(), gfx::Size(kSampleWidth, kSampleHeight));
        EXPECT_GE(painting->layers().size(), 2u);
        EXPECT_LE(painting->layers().size(), 3u);
        // Every layer holds paint; the layers flattened are the picture saved.
        for (const auto& layer : painting->layers()) {
            const auto pixels = layer->imageData();
            ASSERT_NE(pixels, nullptr);
            // A layer counts as painted when any byte of its pixel data is non-zero.
            EXPECT_TRUE(std::any_of(pixels->begin(), pixels->end(), [](uint8_t b) { return b; }));
        }
        // The layers are flattened over the painting's background at full size and compared with
        // the image.png saved beside the painting.
        const auto flat = painting->imageWithSize(painting->dimensions(), painting->bgColor());
        const auto saved = gfx::Image::decodeFile(library.pathForName(name) / "image.png");
        ASSERT_NE(flat, nullptr);
        ASSERT_TRUE(saved);
        ASSERT_EQ((*saved)->pixelWidth(), flat->pixelWidth());
        ASSERT_EQ((*saved)->pixelHeight(), flat->pixelHeight());
        int largest = 0;
        std::set<uint32_t> colours;
        for (int y = 0; y < flat->pixelHeight(); ++y)
            for (int x = 0; x < flat->pixelWidth(); ++x) {
                const uint8_t* p = flat->bitmap().pixel(x, y);
                const uint8_t* q = (*saved)->bitmap().pixel(x, y);
                // All four channels are compared, alpha included, and the largest difference may
                // be at most 1.
                for (int c = 0; c < 4; ++c)
                    largest = std::max(largest, std::abs(int(p[c]) - int(q[c])));
                // Every eighth pixel each way is sampled: 128 × 96 = 12288 samples for 1024 × 768,
                // of which more than 50 distinct colours are required.
                if (x % 8 == 0 && y % 8 == 0)
                    colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
            }
        EXPECT_LE(largest, 1);
        EXPECT_GT(colours.size(), 50u) << "a painting, not a few flat colours";
        std::optional<bool> closed;
        // Closing is awaited too, so the next sample opens with this one closed.
        document->closeWithCompletionHandler([&](bool ok) { closed = ok; });
        ASSERT_TRUE(turnUntil([&] { return closed.has_value(); }));
    }
}

// Samples reach a library only when its folder is first made: a library
// that exists keeps exactly its own paintings, even one named as a sample.
TEST_F(SamplePaintingsTest, NeverComeOverALibraryThatExists) {
    const fs::path documents = freshDocuments("existing");
    // A folder named like a sample, holding only a file of its own.
    const fs::path mine = documents / "paintings" / "Meadow.pentimo_unpacked";
    fs::create_directories(mine);
    // writeAtomically answers an error only on failure, so no value means it was written.
    ASSERT_FALSE(sys::FileIO::writeAtomically(mine / "mine.txt", "the person's own").has_value());
    WDPaintingManager library(documents);
    EXPECT_EQ(library.paintingNames(), std::vector<std::string>{"Meadow"});
    EXPECT_EQ(sys::FileIO::read(mine / "mine.txt").value(), "the person's own");
    // No painting file appears in it, so nothing of the sample was copied over it.
    EXPECT_FALSE(fs::exists(mine / "painting.json"));
}

TEST_F(SamplePaintingsTest, AreTwoOrThreeLayersPaintedWithCatalogueBrushes) {
    std::set<int32_t> catalogue;
    for (const auto& brush : *PXBrushesCenter::shareInstance().brushes())
        catalogue.insert(brush->brushType());
    const auto artworks = sampleArtworks();
    ASSERT_EQ(artworks.size(), 3u);
    for (const auto& artwork : artworks) {
        SCOPED_TRACE(artwork.name);
        EXPECT_GE(artwork.layers.size(), 2u);
        EXPECT_LE(artwork.layers.size(), 3u);
        std::set<int32_t> used;
        for (const auto& layer : artwork.layers) {
            EXPECT_FALSE(layer.empty());
            for (const auto& stroke : layer) {
                // Each stroke's brush type must be one of the catalogue's brush types, gathered
                // above.
                EXPECT_TRUE(catalogue.count(stroke.brushType)) << stroke.brushType;
                EXPECT_FALSE(stroke.points.empty());
                used.insert(stroke.brushType);
            }
        }
        // Each artwork must use at least three distinct brush types across its layers.
        EXPECT_GE(used.size(), 3u) << "painted with several brushes";
    }
}

} // namespace
