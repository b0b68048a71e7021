// What crafted files cost the program's readers, against opening a sound
// 1024 x 768 painting of two layers: for each case of the table, its time
// (Google Benchmark) and its peak resident growth, each as a ratio to the
// sound open's. Target: every ratio at most 2.
//
// The memory of each case is measured in a fresh process of this program
// over the files this one made: in one process the allocator and the
// renderer reuse what earlier cases let go, so a case's peak would hardly
// grow and the ratios would say nothing.

#include "base/WDTypedData.h"
#include "bench/DocumentBenchSupport.h"
#include "bench/ProcessMemory.h"
#include "bench/SweptScratchHome.h"
#include "document/DataEncodings.h"
#include "document/PaintingFileLimits.h"
#include "document/PaintingLibraryFolder.h"
#include "document/WDPaintingManager.h"
#include "document/WDTar.h"
#include "legacy/WDBrowserController.h"
#include "legacy/WDImportController.h"
#include "legacy/widgets/WDActivityManager.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/JpegCodec.h"
#include "platform/gfx/PictureFile.h"
#include "platform/gfx/PngCodec.h"
#include "platform/gfx/SVGPathReader.h"
#include "platform/gfx/tests/JpegBuilder.h"
#include "platform/gfx/tests/PngBuilder.h"
#include "platform/sys/FileIO.h"
#include "platform/sys/JSON.h"
#include "platform/sys/OutputStream.h"
#include "platform/sys/Paths.h"
#include "platform/sys/RegularFile.h"
#include "platform/sys/UserDefaults.h"
#include "platform/ui/CloudClient.h"
#include "platform/ui/CloudSession.h"
#include "platform/ui/ImagePickerController.h"

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr double kMiB = 1024.0 * 1024.0;
// Given to the fresh process: the index of the case to measure, -1 for the
// sound open. Its home is the one this process made (PENTIMO_HOME).
constexpr std::string_view kMeasureFlag = "--measure-memory=";
// The scratch homes of this benchmark, in the temporary folder.
constexpr std::string_view kScratchPrefix = "pentimo-bench-hostile-input-";

void writeBytes(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string readBytes(const fs::path& file) {
    auto bytes = sys::FileIO::read(file);
    return bytes ? *bytes : std::string();
}

// Gzip of `size` zeros, made a piece at a time, its trailer stating
// `stated` bytes.
sys::Data zerosInflatingTo(size_t size, uint32_t stated) {
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    const std::vector<uint8_t> zeros(1 << 20, 0);
    sys::Data out;
    std::vector<uint8_t> chunk(1 << 16);
    for (size_t left = size;;) {
        const size_t piece = std::min(left, zeros.size());
        stream.next_in = const_cast<Bytef*>(zeros.data());
        stream.avail_in = uInt(piece);
        left -= piece;
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        int status = Z_OK;
        do {
            stream.next_out = chunk.data();
            stream.avail_out = uInt(chunk.size());
            status = deflate(&stream, flush);
            out.insert(out.end(), chunk.data(), chunk.data() + (chunk.size() - stream.avail_out));
        } while (stream.avail_out == 0);
        if (flush == Z_FINISH && status == Z_STREAM_END) break;
    }
    deflateEnd(&stream);
    for (int i = 0; i < 4; ++i)
        out[out.size() - 4 + i] = uint8_t(stated >> (8 * i));
    return out;
}

// One reader fed one crafted input; answers whether the input was refused
// (or handled) as it should be.
struct Case {
    std::string label;
    std::function<bool()> run;
};

// Where a fixture's files come from: made afresh in a scratch home, used in
// place (the fresh process measuring one case reads them in PENTIMO_HOME),
// or none at all when only the cases' names are wanted.
enum class Files { Make, Use, None };

struct Fixture {
    std::optional<bench::SweptScratchHome> scratch;
    fs::path homePath;
    // None without files.
    std::unique_ptr<WDPaintingManager> library;
    fs::path good;
    std::vector<Case> cases;
    Case valid;

    // Where the library keeps the painting of that name.
    [[nodiscard]] fs::path paintingPath(const std::string& name) const {
        return PaintingLibraryFolder(homePath / "Documents" / "paintings").pathForName(name);
    }

    fs::path copyOfGood(const std::string& name, bool make) {
        const fs::path folder = paintingPath(name);
        if (make) fs::copy(good, folder, fs::copy_options::recursive);
        return folder;
    }

    static bool openFails(const fs::path& folder) {
        auto document = WDDocument::create(folder);
        std::optional<bool> opened;
        document->openWithCompletionHandler([&](bool ok) { opened = ok; });
        return docbench::turnUntil([&] { return opened.has_value(); }) && !*opened;
    }

    // Settings moved aside by the read go back before the next one.
    static bool settingsRefused(const fs::path& kept) {
        const fs::path file = sys::Paths::home() / "Preferences.plist";
        fs::rename(kept, file);
        sys::UserDefaults::resetStandardForTesting();
        const bool defaults = sys::UserDefaults::standard().objectForKey("x").isNull();
        for (const auto& entry : fs::directory_iterator(sys::Paths::home()))
            if (entry.path().filename().string().starts_with("Preferences.plist.damaged-"))
                fs::rename(entry.path(), kept);
        return defaults && fs::exists(kept) && !fs::exists(file);
    }

    // Packed paintings handed over: a FIFO, and a sound painting with one
    // entry added that nothing names or that is past its own limit, each
    // made sparse (a hole where the entry's bytes lie). An import that
    // succeeds is taken off again, so that every run imports afresh.
    void addPackedPaintingCases(bool make) {
        const fs::path fifo = homePath / "Fifo.daubery";
        if (make) mkfifo(fifo.c_str(), 0600);
        cases.push_back({"import: a packed painting that is a FIFO", [this, fifo] {
                             std::optional<sys::Error> error;
                             return !library->installPaintingFromURL(fifo, &error) && error;
                         }});
        cases.push_back({"picture: a FIFO, as imported", [fifo] {
                             return !gfx::decodePictureFileForFit(fifo, {4096, 4096}).ok();
                         }});
        // The sound painting's files, and one more entry of `size` bytes.
        const auto packedWithEntry = [this](const fs::path& file, const std::string& added,
                                            uint64_t size) {
            WDTar::FileMap files;
            for (const auto& entry : fs::directory_iterator(good)) {
                const std::string name = entry.path().filename().string();
                if (name == added) continue;
                const std::string bytes = readBytes(entry.path());
                files[name] = WDTypedData::dataMediaType(
                    std::make_shared<const sys::Data>(bytes.begin(), bytes.end()), std::nullopt);
            }
            sys::MemoryOutputStream stream;
            if (WDTar::writeTarToStream(stream, &files, {}, {})) std::abort();
            const sys::Data& archive = stream.data();
            WDTar::Header header;
            if (WDTar::prepareHeader(header, added, size, 0)) std::abort();
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(archive.data()),
                      std::streamsize(archive.size() - 2 * WDTar::kBlockSize));
            out.write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()));
            const uint64_t padded =
                (size + WDTar::kBlockSize - 1) / WDTar::kBlockSize * WDTar::kBlockSize;
            out.seekp(std::streamoff(padded), std::ios::cur);
            const std::string end(2 * WDTar::kBlockSize, '\0');
            out.write(end.data(), std::streamsize(end.size()));
        };
        // Imported, without the entry left out.
        const auto importsAndGoes = [this](const fs::path& file, const std::string& leftOut) {
            std::optional<sys::Error> error;
            const auto name = library->installPaintingFromURL(file, &error);
            if (!name) return false;
            const fs::path folder = library->pathForName(*name);
            const bool kept = fs::exists(folder / "painting.json") && !fs::exists(folder / leftOut);
            library->deletePaintings({*name});
            return kept;
        };
        const fs::path sound = homePath / "Sound.daubery";
        if (make) {
            const auto bytes = PaintingLibraryFolder::packed(good);
            if (!bytes) std::abort();
            writeBytes(sound, std::string_view(reinterpret_cast<const char*>(bytes->data()),
                                               bytes->size()));
        }
        cases.push_back({"import: a sound packed painting (for comparison)",
                         [importsAndGoes, sound] { return importsAndGoes(sound, "notes.bin"); }});
        const fs::path extra = homePath / "Extra.daubery";
        if (make) packedWithEntry(extra, "notes.bin", uint64_t(1536) << 20);
        cases.push_back({"import: a sound packed painting with a 1.5 GB entry it does not name",
                         [importsAndGoes, extra] { return importsAndGoes(extra, "notes.bin"); }});
        const fs::path thumbnail = homePath / "Thumbnail.daubery";
        if (make) packedWithEntry(thumbnail, "thumbnail.png", uint64_t(200) << 20);
        cases.push_back(
            {"import: a sound packed painting with a 200 MB thumbnail.png",
             [importsAndGoes, thumbnail] { return importsAndGoes(thumbnail, "thumbnail.png"); }});
    }

    // The older interface's import from its cloud folder, through its
    // browser as a person's choice goes: a sound packed painting (for
    // comparison), the same with a 1.5 GB entry it does not name, and the
    // same grown by 2 GB of holes (`truncate -s +2G`), both sparse. An
    // import that succeeds is taken off again.
    void addCloudImportCases(bool make) {
        if (make) {
            const fs::path folder = ui::CloudSession::accountFolder() / "Daubery";
            fs::create_directories(folder);
            writeBytes(ui::CloudSession::accountFolder() / ".linked", "linked\n");
            const auto packed = PaintingLibraryFolder::packed(good);
            if (!packed) std::abort();
            const std::string_view bytes(reinterpret_cast<const char*>(packed->data()),
                                         packed->size());
            writeBytes(folder / "CloudSound.daubery", bytes);
            writeBytes(folder / "CloudHoles.daubery", bytes);
            fs::resize_file(folder / "CloudHoles.daubery", bytes.size() + (uintmax_t(2) << 30));
            // Its end blocks go after the entry, whose bytes are a hole.
            const uint64_t size = uint64_t(1536) << 20;
            WDTar::Header header;
            if (WDTar::prepareHeader(header, "notes.bin", size, 0)) std::abort();
            std::ofstream out(folder / "CloudExtra.daubery", std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), std::streamsize(bytes.size() - 2 * WDTar::kBlockSize));
            out.write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()));
            out.seekp(std::streamoff(size), std::ios::cur);
            out.write(bytes.data() + bytes.size() - 2 * WDTar::kBlockSize,
                      std::streamsize(2 * WDTar::kBlockSize));
        }
        // The browser is made by the first import: a listing of the cases,
        // which has no library, makes none.
        struct Browser {
            std::shared_ptr<WDBrowserController> controller;
            std::shared_ptr<WDImportController> chooser;
        };
        auto made = std::make_shared<Browser>();
        const auto cloudImport = [this, made](const std::string& name) {
            if (!made->controller) {
                ui::CloudSession::setSharedSession(std::make_shared<ui::CloudSession>("bench", ""));
                made->controller = WDBrowserController::create(library.get());
                made->chooser = WDImportController::make();
            }
            const auto& browser = made->controller;
            const auto item = ui::CloudClient::metadataFor("/Daubery/" + name + ".daubery", false);
            if (!item) return false;
            browser->importControllerDidSelectDropboxItems(*made->chooser, {*item});
            const bool ended =
                docbench::turnUntil([&] { return browser->activities()->count() == 0; });
            const bool imported = library->paintingExists(name);
            if (imported) library->deletePaintings({name});
            sys::RunLoop::main().runUntilIdle();
            return ended && imported;
        };
        cases.push_back({"older cloud import: a sound packed painting (for comparison)",
                         [cloudImport] { return cloudImport("CloudSound"); }});
        cases.push_back(
            {"older cloud import: a sound packed painting with a 1.5 GB entry it does not name",
             [cloudImport] { return cloudImport("CloudExtra"); }});
        cases.push_back({"older cloud import: a sound packed painting grown by 2 GB of holes",
                         [cloudImport] { return cloudImport("CloudHoles"); }});
    }

    // Every case is listed whatever `files` is; what the cases read at
    // construction is only there when the files are.
    explicit Fixture(Files files) {
        const bool make = files == Files::Make;
        if (make) {
            scratch.emplace(kScratchPrefix);
            homePath = scratch->path();
        } else if (files == Files::Use) {
            homePath = sys::Paths::home();
        } else {
            homePath = "no-files";
        }
        if (files != Files::None) {
            registerCodedClasses();
            WDShaderTool::sharedShader()->makeCurrent();
            const fs::path documents = homePath / "Documents";
            sys::Paths::setResourcesOverride(homePath / "no-resources");
            fs::create_directories(documents / "paintings");
            library = std::make_unique<WDPaintingManager>(documents);
        }
        good = paintingPath("Good");
        if (make) {
            auto painting = WDPainting::create({1024, 768});
            std::mt19937 random(20261215);
            for (int i = 0; i < 2; ++i) {
                sys::Data bytes(size_t(1024) * 768 * 4, 0);
                for (size_t p = 0; p < bytes.size(); p += 4) {
                    bytes[p] = uint8_t(random());
                    bytes[p + 1] = uint8_t(p >> 12);
                    bytes[p + 2] = 90;
                    bytes[p + 3] = i == 0 ? 255 : uint8_t(p >> 14);
                }
                auto layer = WDLayer::layer();
                layer->setPainting(painting);
                layer->setImageData(std::make_shared<const sys::Data>(std::move(bytes)));
                painting->insertLayer(layer, uint64_t(i));
            }
            sys::RunLoop::main().runUntilIdle();
            auto document = WDDocument::create(good, painting);
            if (!docbench::save(*document, good)) std::abort();
        }
        valid = {"open a sound 1024 x 768 painting", [this] {
                     auto document = WDDocument::create(good);
                     return docbench::open(*document);
                 }};
        const std::string root = readBytes(good / "painting.json");
        fs::path layer;
        std::error_code noFiles;
        for (const auto& entry : fs::directory_iterator(good, noFiles))
            if (!entry.path().filename().has_extension()) layer = entry.path();

        // The library listing of a painting whose painting.json is a FIFO.
        if (const fs::path fifo = copyOfGood("Fifo", make); make) {
            fs::remove(fifo / "painting.json");
            mkfifo((fifo / "painting.json").c_str(), 0600);
        }
        cases.push_back({"listing: painting.json a FIFO", [this] {
                             return library->dimensionOfPaintingWithName("Fifo").width == 0;
                         }});

        if (const fs::path zero = copyOfGood("Zero", make); make) {
            fs::remove(zero / "painting.json");
            fs::create_symlink("/dev/zero", zero / "painting.json");
        }
        cases.push_back({"listing: painting.json a link to /dev/zero", [this] {
                             return library->dimensionOfPaintingWithName("Zero").width == 0;
                         }});

        // Settings: a 200 MB string, and 1,000,000 keys.
        const std::string head =
            R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)";
        const fs::path bigString = homePath / "settings-big-string";
        if (make) {
            std::ofstream out(bigString, std::ios::binary);
            out << head << "<key>name</key><string>";
            const std::string block(1 << 20, 'x');
            for (int i = 0; i < 200; ++i)
                out << block;
            out << "</string></dict></plist>";
        }
        cases.push_back({"start-up: settings with one 200 MB string",
                         [bigString] { return settingsRefused(bigString); }});
        const fs::path manyKeys = homePath / "settings-many-keys";
        if (make) {
            std::ofstream out(manyKeys, std::ios::binary);
            out << head;
            for (int i = 0; i < 1000000; ++i)
                out << "<key>k" << i << "</key><true/>";
            out << "</dict></plist>";
        }
        cases.push_back({"start-up: settings with 1,000,000 keys",
                         [manyKeys] { return settingsRefused(manyKeys); }});

        // painting.json whose colour counted set holds 200,000 entries.
        if (make) {
            auto parsed = sys::JSON::parse(root).value();
            sys::Array objects;
            for (int i = 0; i < 200000; ++i) {
                objects.emplace_back(sys::Dictionary{{"type", sys::Value("color")},
                                                     {"r", sys::Value(i / 200000.0)}});
                objects.emplace_back(int64_t(1));
            }
            parsed.dictionary()
                ->find("painting")
                ->dictionary()
                ->set("colors", sys::Dictionary{{"type", sys::Value("NSCountedSet")},
                                                {"objects", sys::Value(std::move(objects))}});
            writeBytes(copyOfGood("Colours", make) / "painting.json",
                       sys::JSON::write(parsed).value());
        }
        cases.push_back({"listing: a counted set of 200,000 entries", [this] {
                             return library->dimensionOfPaintingWithName("Colours").width == 0;
                         }});
        cases.push_back({"open: a counted set of 200,000 entries",
                         [this] { return openFails(library->pathForName("Colours")); }});

        // painting.json with a 64 MB layer name.
        if (make) {
            auto parsed = sys::JSON::parse(root).value();
            auto* painting = parsed.dictionary()->find("painting")->dictionary();
            auto* layers = painting->find("layers")->array();
            (*layers)[0].dictionary()->set("name", sys::Value(std::string(64 << 20, 'n')));
            writeBytes(copyOfGood("Named", make) / "painting.json",
                       sys::JSON::write(parsed).value());
        }
        cases.push_back({"listing: a 64 MB layer name", [this] {
                             return library->dimensionOfPaintingWithName("Named").width == 0;
                         }});
        cases.push_back({"open: a 64 MB layer name",
                         [this] { return openFails(library->pathForName("Named")); }});

        // A JPEG declaring 16000 x 16000 over a few bytes of data.
        {
            const fs::path file = homePath / "huge.jpg";
            if (make) {
                gfx::Bitmap small(64, 64, gfx::PixelFormat::RGBA8);
                auto jpeg = gfx::encodeJPEG(small, 0.9).value();
                for (size_t i = 2; i + 8 < jpeg.size(); ++i)
                    if (jpeg[i] == 0xff && jpeg[i + 1] == 0xc0) {
                        jpeg[i + 5] = uint8_t(16000 >> 8);
                        jpeg[i + 6] = uint8_t(16000 & 0xff);
                        jpeg[i + 7] = uint8_t(16000 >> 8);
                        jpeg[i + 8] = uint8_t(16000 & 0xff);
                        break;
                    }
                writeBytes(file, std::string_view(reinterpret_cast<const char*>(jpeg.data()),
                                                  jpeg.size()));
            }
            cases.push_back({"picture: a JPEG declaring 16000 x 16000, as imported", [file] {
                                 return !gfx::decodePictureFileForFit(file, {2048, 2048}).ok();
                             }});
            cases.push_back({"picture: a JPEG declaring 16000 x 16000, full size",
                             [file] { return !gfx::Image::decodeFile(file).ok(); }});
        }

        // An SVG path whose d attribute holds 50 MB.
        {
            auto svg = std::make_shared<std::string>("<svg><path d=\"M0 0");
            while (svg->size() < (50u << 20))
                *svg += " L1 2 L3 4 L5 6 L7 8";
            *svg += "\"/></svg>";
            cases.push_back({"path: an SVG d attribute of 50 MB",
                             [svg] { return !gfx::SVGPathReader::pathFromDocument(*svg).ok(); }});
        }

        // A layer that inflates to 1 GiB of zeros from about 1 MB, its
        // trailer stating the layer's size.
        if (make) {
            const fs::path bomb = copyOfGood("Bomb", make);
            const sys::Data data = zerosInflatingTo(size_t(1) << 30, 1024u * 768 * 4);
            writeBytes(bomb / layer.filename(),
                       std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
        }
        cases.push_back({"open: a gzip layer bomb (1 GiB of zeros)",
                         [this] { return openFails(library->pathForName("Bomb")); }});

        // A layer file of 3 GiB (sparse) that is not gzip at all.
        if (const fs::path huge = copyOfGood("HugeLayer", make); make)
            fs::resize_file(huge / layer.filename(), uintmax_t(3) << 30);
        cases.push_back({"open: a 3 GiB layer file that is not gzip",
                         [this] { return openFails(library->pathForName("HugeLayer")); }});

        // history.json of NUL bytes: past its limit, and at it.
        for (const int megabytes : {64, 4}) {
            const std::string name = "History" + std::to_string(megabytes);
            if (const fs::path folder = copyOfGood(name, make); make)
                writeBytes(folder / "history.json", std::string(size_t(megabytes) << 20, '\0'));
            cases.push_back({"older browser: open, then a history.json of " +
                                 std::to_string(megabytes) + " MB of NUL bytes",
                             [this, name] {
                                 auto document = WDDocument::create(library->pathForName(name));
                                 return docbench::open(*document) && document->history().empty();
                             }});
        }
        // history.json of one record more than a history may hold, within
        // its size: ignored whole, never replayed in part.
        if (const fs::path folder = copyOfGood("HistoryRecords", make); make) {
            std::string records;
            for (size_t i = 0; i <= PaintingFileLimits::kMostHistoryRecords; ++i)
                records.append("\n{}\n", 4).push_back('\0');
            writeBytes(folder / "history.json", records);
        }
        cases.push_back({"older browser: open, then a history.json of 50,001 records", [this] {
                             auto document =
                                 WDDocument::create(library->pathForName("HistoryRecords"));
                             return docbench::open(*document) && document->history().empty();
                         }});

        // A thumbnail.png of 200 MB (sparse), the listing's JPEG gone.
        if (const fs::path folder = copyOfGood("BigThumbnail", make); make) {
            fs::remove(folder / "thumbnail.jpg");
            fs::resize_file(folder / "thumbnail.png", uintmax_t(200) << 20);
        }
        cases.push_back({"listing: a 200 MB thumbnail.png", [this] {
                             gfx::ImagePtr image;
                             library->getThumbnail("BigThumbnail",
                                                   [&](gfx::ImagePtr i) { image = i; });
                             return !image;
                         }});
        // For comparison: a sound painting whose thumbnail.png is missing,
        // whose open renders the thumbnail as the one above does.
        if (const fs::path folder = copyOfGood("NoThumbnail", make); make) {
            fs::remove(folder / "thumbnail.jpg");
            fs::remove(folder / "thumbnail.png");
        }
        cases.push_back({"open: a sound painting without thumbnail.png", [this] {
                             auto document =
                                 WDDocument::create(library->pathForName("NoThumbnail"));
                             return docbench::open(*document) && document->thumbnail();
                         }});
        cases.push_back({"open: a 200 MB thumbnail.png", [this] {
                             auto document =
                                 WDDocument::create(library->pathForName("BigThumbnail"));
                             return docbench::open(*document) && document->thumbnail();
                         }});

        // JPEGs kept among the image fuzz target's seeds: a real 16000 x 16
        // strip declaring 16000 rows, and 173 bytes of an arithmetic-coded
        // progressive picture declaring 80 megapixels.
        for (const char* seed : {"strip-declaring-16000.jpg", "arithmetic-progressive-16000.jpg"}) {
            const fs::path file = fs::path(PENTIMO_IMAGE_SEEDS_DIR) / seed;
            cases.push_back({std::string("picture: ") + seed + ", full size",
                             [file] { return !gfx::Image::decodeFile(file).ok(); }});
            cases.push_back({std::string("picture: ") + seed + ", in the picker", [file] {
                                 return !gfx::decodePictureFileToFit(file, {256, 256}).ok();
                             }});
        }

        // The arithmetic-coded seed padded with 510 KB of comments, alone
        // and as six copies in a pictures folder that the picker lists and
        // decodes a thumbnail of each.
        {
            const fs::path folder = homePath / "padded-pictures";
            const fs::path file = folder / "padded-1.jpg";
            if (make) {
                std::ifstream in(fs::path(PENTIMO_IMAGE_SEEDS_DIR) /
                                     "arithmetic-progressive-16000.jpg",
                                 std::ios::binary);
                const std::vector<uint8_t> seed{std::istreambuf_iterator<char>(in),
                                                std::istreambuf_iterator<char>()};
                const auto padded = gfx::testing::withPadding(seed, 510 << 10);
                fs::create_directories(folder);
                for (int i = 1; i <= 6; ++i)
                    writeBytes(folder / ("padded-" + std::to_string(i) + ".jpg"),
                               std::string_view(reinterpret_cast<const char*>(padded.data()),
                                                padded.size()));
            }
            cases.push_back(
                {"picture: the arithmetic seed padded with 510 KB of comments, full size",
                 [file] { return !gfx::Image::decodeFile(file).ok(); }});
            cases.push_back(
                {"picture: the arithmetic seed padded with 510 KB of comments, in the picker",
                 [file] {
                     return !gfx::decodePictureFileToFit(file, {256, 256}).ok();
                 }});
            cases.push_back(
                {"picker: six padded arithmetic seeds listed and decoded", [folder] {
                     const auto pictures = ui::ImagePickerController::picturesInFolder(folder);
                     int refused = 0;
                     for (const auto& picture : pictures)
                         refused += !gfx::decodePictureFileToFit(picture, {256, 256}).ok();
                     return pictures.size() == 6 && refused == 6;
                 }});
        }

        // A file of 1 GiB (sparse) named as a JPEG that is no picture at all,
        // in the pictures folder: listed (a thumbnail asked for) and picked.
        {
            const fs::path file = homePath / "notapicture.jpg";
            if (make) {
                writeBytes(file, {});
                fs::resize_file(file, uintmax_t(1) << 30);
            }
            cases.push_back(
                {"picker: a 1 GiB sparse file named .jpg that is no picture, listed", [file] {
                     auto image = gfx::decodePictureFileToFit(file, {256, 256});
                     return !image.ok() &&
                            image.error().code == int(gfx::ImageCodecError::UnknownFormat);
                 }});
            cases.push_back(
                {"picker: a 1 GiB sparse file named .jpg that is no picture, picked", [file] {
                     return !gfx::decodePictureFileForFit(file, {2048, 2048}).ok();
                 }});
        }

        // A legal 1000 x 750 JPEG carrying 8,000 comment segments (524 MB),
        // listed and picked, and the same picture without them, for its own
        // decoding's cost.
        {
            const fs::path plain = homePath / "photo-1000x750.jpg";
            const fs::path padded = homePath / "photo-1000x750-comments.jpg";
            if (make) {
                gfx::Bitmap bitmap(1000, 750, gfx::PixelFormat::RGBA8);
                for (int y = 0; y < 750; ++y)
                    for (int x = 0; x < 1000; ++x) {
                        uint8_t* p = bitmap.pixel(x, y);
                        p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = uint8_t(x ^ y), p[3] = 255;
                    }
                const auto jpeg = gfx::encodeJPEG(bitmap, 0.9).value();
                const std::string_view bytes(reinterpret_cast<const char*>(jpeg.data()),
                                             jpeg.size());
                writeBytes(plain, bytes);
                std::ofstream out(padded, std::ios::binary | std::ios::trunc);
                out.write(bytes.data(), 2);
                std::string segment(4 + 65533, 'c');
                segment.replace(0, 4, "\xff\xfe\xff\xff");
                for (int i = 0; i < 8000; ++i)
                    out.write(segment.data(), std::streamsize(segment.size()));
                out.write(bytes.data() + 2, std::streamsize(bytes.size() - 2));
            }
            for (const auto& picture :
                 {std::pair{plain, std::string("a 1000 x 750 JPEG (for comparison)")},
                  std::pair{padded,
                            std::string("a 1000 x 750 JPEG with 8,000 comment segments")}}) {
                // Named apart: a lambda cannot take a structured binding.
                const fs::path& file = picture.first;
                const std::string& what = picture.second;
                cases.push_back({"picker: " + what + ", listed", [file] {
                                     auto image = gfx::decodePictureFileToFit(file, {256, 256});
                                     return image.ok() && (*image)->pixelWidth() == 256;
                                 }});
                cases.push_back({"picker: " + what + ", picked", [file] {
                                     auto image = gfx::decodePictureFileForFit(file, {2048, 2048});
                                     return image.ok() && (*image)->pixelWidth() == 1000;
                                 }});
            }
        }

        // A 16 x 16 arithmetic-coded JPEG whose frame says 16000 x 16000,
        // padded with 510 KB of comments: its data ends after its first
        // blocks. Listed, placed (the older screen's Place Photo) and read
        // whole.
        {
            const fs::path file = homePath / "arithmetic-16-declaring-16000.jpg";
            if (make) {
                auto jpeg = gfx::testing::buildJpeg(
                    {.width = 16, .height = 16, .noisyRows = 16, .arithmetic = true});
                for (size_t i = 2; i + 8 < jpeg.size(); ++i)
                    if (jpeg[i] == 0xff && jpeg[i + 1] == 0xc9) {
                        jpeg[i + 5] = jpeg[i + 7] = uint8_t(16000 >> 8);
                        jpeg[i + 6] = jpeg[i + 8] = uint8_t(16000 & 0xff);
                        break;
                    }
                const auto padded = gfx::testing::withPadding(jpeg, 510 << 10);
                writeBytes(file, std::string_view(reinterpret_cast<const char*>(padded.data()),
                                                  padded.size()));
            }
            cases.push_back(
                {"picker: a 16 x 16 arithmetic JPEG declaring 16000 x 16000, listed", [file] {
                     return !gfx::decodePictureFileToFit(file, {256, 256}).ok();
                 }});
            cases.push_back({"older screen: Place Photo of a 16 x 16 arithmetic JPEG declaring "
                             "16000 x 16000",
                             [file] {
                                 return !gfx::decodePictureFileToFit(file, {2048, 2048}).ok();
                             }});
            cases.push_back(
                {"picture: a 16 x 16 arithmetic JPEG declaring 16000 x 16000, full size",
                 [file] { return !gfx::Image::decodeFile(file).ok(); }});
        }

        // A 64 x 48 PNG with a 100 MB text chunk: read from its file as an
        // import reads it (decoded as it is read, the text passed over), and
        // decoded from bytes already held, the codec's own cost.
        {
            const fs::path file = homePath / "text-100mb.png";
            if (make) {
                gfx::testing::PngSpec layout{64, 48, 8, 2, {}, {}, {}};
                for (int y = 0; y < 48; ++y) {
                    std::vector<uint8_t> row;
                    for (int x = 0; x < 64 * 3; ++x)
                        row.push_back(uint8_t(x * 3 + y));
                    layout.rows.push_back(row);
                }
                const auto png = gfx::testing::withChunkBefore(
                    gfx::testing::buildPng(layout), "IDAT", "tEXt",
                    {'C', 'o', 'm', 'm', 'e', 'n', 't', 0}, size_t(100) << 20, 'x');
                writeBytes(file,
                           std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
            }
            cases.push_back({"import: a 64 x 48 PNG with a 100 MB text chunk", [file] {
                                 auto image = gfx::decodePictureFileToFit(file, {2048, 2048});
                                 return image.ok() && (*image)->pixelWidth() == 64;
                             }});
            auto held = std::make_shared<std::vector<uint8_t>>();
            if (auto bytes = sys::FileIO::read(file)) held->assign(bytes->begin(), bytes->end());
            cases.push_back(
                {"decode: a 64 x 48 PNG with a 100 MB text chunk, its bytes held", [held] {
                     auto bitmap = gfx::decodePNG(*held);
                     return bitmap.ok() && bitmap->width() == 64;
                 }});
        }

        // A legal 16000 x 16000 PNG of clear pixels (under 1 MB), decoded as
        // the main screen's import and a dropped file decode it.
        {
            const fs::path file = homePath / "clear-16000.png";
            if (make) {
                const auto png = gfx::testing::buildClearPng(16000, 16000);
                writeBytes(file,
                           std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
            }
            cases.push_back({"import: a 16000 x 16000 PNG of clear pixels", [file] {
                                 auto image = gfx::decodePictureFileToFit(file, {2048, 2048});
                                 return image.ok() && (*image)->pixelWidth() == 2048;
                             }});
            // The same picture on the other roads that keep a smaller copy:
            // each reads it as the road does.
            cases.push_back({"picker: a 16000 x 16000 PNG of clear pixels, picked", [file] {
                                 auto image = gfx::decodePictureFileForFit(file, {2048, 2048});
                                 return image.ok() && (*image)->pixelWidth() == 2048;
                             }});
            cases.push_back({"older cloud browser: a row thumbnail of a 16000 x 16000 PNG", [file] {
                                 auto image = gfx::decodePictureFileToFit(file, {640, 480});
                                 return image.ok() && (*image)->pixelWidth() == 480 &&
                                        (*image)->encodePNG().ok();
                             }});
            cases.push_back(
                {"older screen: Paste Image of a 16000 x 16000 PNG from another program", [file] {
                     // The bytes as the clipboard hands them over, whole.
                     const auto bytes =
                         sys::readRegularFile(file, {.mostBytes = gfx::kMaxImageFileBytes});
                     if (!bytes) return false;
                     auto image = gfx::decodePictureToFit(
                         std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()),
                         {4096, 4096});
                     return image.ok() && (*image)->pixelWidth() == 4096;
                 }});
            // For comparison: a painting made from a picture already smaller
            // than the painting keeps; making the painting costs the same.
            const fs::path small = homePath / "opaque-1000x750.png";
            if (make) {
                gfx::Bitmap bitmap(1000, 750, gfx::PixelFormat::RGBA8);
                for (int y = 0; y < 750; ++y)
                    for (int x = 0; x < 1000; ++x) {
                        uint8_t* p = bitmap.pixel(x, y);
                        p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = 90, p[3] = 255;
                    }
                const auto png = gfx::Image::create(std::move(bitmap))->encodePNG().value();
                writeBytes(small,
                           std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
            }
            const auto paintingFrom = [this](const fs::path& picture) {
                const std::vector<std::string> before = library->paintingNames();
                const bool made = library->createNewPaintingWithImageAtURL(picture);
                sys::RunLoop::main().runUntilIdle();
                std::set<std::string> added;
                for (const auto& name : library->paintingNames())
                    if (std::find(before.begin(), before.end(), name) == before.end())
                        added.insert(name);
                library->deletePaintings(added);
                sys::RunLoop::main().runUntilIdle();
                return made && added.size() == 1;
            };
            cases.push_back({"older import: a 1000 x 750 PNG as a new painting (for comparison)",
                             [paintingFrom, small] { return paintingFrom(small); }});
            cases.push_back({"older import: a 16000 x 16000 PNG as a new painting",
                             [paintingFrom, file] { return paintingFrom(file); }});
        }

        // A painting folder that is a link to a folder outside the library.
        {
            const fs::path outside = homePath / "outside" / "Elsewhere";
            if (make) {
                fs::create_directories(outside.parent_path());
                fs::copy(good, outside, fs::copy_options::recursive);
                fs::remove(outside / "thumbnail.jpg");
                fs::create_directory_symlink(outside, library->pathForName("Linked"));
            }
            cases.push_back(
                {"listing: a painting folder linked outside the library", [this, outside] {
                     gfx::ImagePtr image;
                     library->getThumbnail("Linked", [&](gfx::ImagePtr i) { image = i; });
                     return image && !fs::exists(outside / "thumbnail.jpg");
                 }});
        }

        // A packed painting with 20,000 small entries.
        const fs::path many = homePath / "Many.pentimo";
        if (make) {
            WDTar::FileMap files;
            for (const auto& entry : fs::directory_iterator(good)) {
                const std::string bytes = readBytes(entry.path());
                files[entry.path().filename().string()] = WDTypedData::dataMediaType(
                    std::make_shared<const sys::Data>(bytes.begin(), bytes.end()), std::nullopt);
            }
            for (int i = 0; i < 20000; ++i)
                files["extra" + std::to_string(i) + ".txt"] = WDTypedData::dataMediaType(
                    std::make_shared<const sys::Data>(16, 'x'), std::nullopt);
            sys::MemoryOutputStream stream;
            if (WDTar::writeTarToStream(stream, &files, {}, {})) std::abort();
            writeBytes(many, std::string_view(reinterpret_cast<const char*>(stream.data().data()),
                                              stream.data().size()));
        }
        cases.push_back({"import: a packed painting of 20,000 entries", [this, many] {
                             std::optional<sys::Error> error;
                             return !library->installPaintingFromURL(many, &error) && error;
                         }});

        addPackedPaintingCases(make);
        addCloudImportCases(make);
        sys::RunLoop::main().runUntilIdle();
    }
};

// In the fresh process: the growth of the peak resident size over the
// settled resident size while the case runs once.
double peakGrowth(const Case& c, bool& asExpected) {
    const double before = bench::settledResident();
    bench::resetPeak();
    asExpected = c.run();
    return bench::statusBytes("VmHWM") - before;
}

struct Measured {
    double peakGrowth = -1;
    bool asExpected = false;
};

// Runs this program again to measure case `index` (-1: the sound open) over
// this process's files; its figures come back on a pipe.
Measured measureInFreshProcess(int index) {
    Measured measured;
    const std::string output =
        bench::outputOfFreshProcess(std::string(kMeasureFlag) + std::to_string(index));
    const auto line = output.rfind("measured ");
    int expected = 0;
    if (line != std::string::npos &&
        std::sscanf(output.c_str() + line, "measured %lf %d", &measured.peakGrowth, &expected) == 2)
        measured.asExpected = expected != 0;
    return measured;
}

void runCase(benchmark::State& state, const Case& c) {
    bool ok = true;
    for (auto _ : state)
        ok = c.run() && ok;
    if (!ok) state.SkipWithError("the input was not refused as it should be");
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]).starts_with(kMeasureFlag)) {
        Fixture f(Files::Use);
        const int index = std::atoi(argv[1] + kMeasureFlag.size());
        if (index < -1 || index >= int(f.cases.size())) return 2;
        bool asExpected = false;
        const double growth = peakGrowth(index < 0 ? f.valid : f.cases[size_t(index)], asExpected);
        std::printf("\nmeasured %.0f %d\n", growth, asExpected ? 1 : 0);
        return 0;
    }
    // Asked for the usage only: it is printed before any case's files are
    // made, which takes long.
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--help") return benchreport::runAll(argc, argv);
    // What a run killed outright left goes first.
    bench::SweptScratchHome::sweepAbandoned(kScratchPrefix);
    // The benchmarks are named from the cases without their files, which the
    // first benchmark that runs makes: listing them makes none.
    std::vector<std::string> labels;
    for (const Case& c : Fixture(Files::None).cases)
        labels.push_back(c.label);
    std::unique_ptr<Fixture> made;
    const auto fixture = [&made, &labels]() -> Fixture& {
        if (!made) {
            made = std::make_unique<Fixture>(Files::Make);
            if (made->cases.size() != labels.size()) std::abort();
        }
        return *made;
    };
    benchmark::RegisterBenchmark("valid", [&fixture](benchmark::State& state) {
        runCase(state, fixture().valid);
    })->Unit(benchmark::kMillisecond);
    for (size_t i = 0; i < labels.size(); ++i)
        benchmark::RegisterBenchmark(
            ("hostile/" + labels[i]).c_str(),
            [&fixture, i](benchmark::State& state) { runCase(state, fixture().cases[i]); })
            ->Unit(benchmark::kMillisecond);
    return benchreport::runAll(argc, argv, [&made](const benchreport::Reporter& reporter) {
        // Only the benchmarks that ran are measured again; none ran when
        // they were listed.
        if (!made) return;
        const Fixture& f = *made;
        const auto ran = [&reporter](const std::string& name) {
            return reporter.repetitions.contains(name);
        };
        if (!ran("valid")) {
            std::printf("the sound open did not run: no ratios\n");
            return;
        }
        const Measured valid = measureInFreshProcess(-1);
        if (valid.peakGrowth < 0 || !valid.asExpected) {
            std::printf("the sound open could not be measured in a fresh process\n");
            return;
        }
        const double validMemory = std::max(valid.peakGrowth, 1.0);
        const double validTime = reporter.secondsOf("valid");
        std::printf("sound open: %.2f ms, peak growth %.1f MiB (fresh process); target: each "
                    "ratio at most 2\n",
                    validTime * 1e3, validMemory / kMiB);
        for (size_t i = 0; i < f.cases.size(); ++i) {
            const Case& c = f.cases[i];
            if (!ran("hostile/" + c.label)) continue;
            const double time = reporter.secondsOf("hostile/" + c.label);
            const Measured m = measureInFreshProcess(int(i));
            std::printf("%s: %.2f ms, peak growth %.1f MiB%s\n", c.label.c_str(), time * 1e3,
                        m.peakGrowth / kMiB, m.asExpected ? "" : " (NOT REFUSED)");
            if (time > 0 && validTime > 0)
                benchreport::printRatio(c.label + " time", time / validTime);
            if (m.peakGrowth >= 0)
                benchreport::printRatio(c.label + " memory",
                                        std::max(m.peakGrowth, 0.0) / validMemory);
        }
    });
}
