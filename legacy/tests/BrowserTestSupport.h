#pragma once

// The painting browser's tests: a library of real saved paintings in a
// folder of the test's own, a shown window on a test clock, and taps on
// views, alerts and sheets.

#include "document/PackedPainting.h"
#include "document/WDDocument.h"
#include "document/WDPaintingManager.h"
#include "document/WDTar.h"
#include "document/tests/DocumentTestSupport.h"
#include "legacy/WDAppDelegate.h"
#include "legacy/WDBrowserController.h"
#include "legacy/WDPaintingScreen.h"
#include "platform/host/HeadlessHost.h"
#include "platform/sys/Log.h"
#include "platform/sys/OutputStream.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/CloudSession.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/FindView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace browsertest {

namespace fs = std::filesystem;

using ui::testing::findView;

// A painting screen that keeps what the browser hands it.
class RecordingScreen : public WDPaintingScreen {
public:
    [[nodiscard]] std::shared_ptr<WDDocument> document() const override { return document_; }
    void setDocument(const std::shared_ptr<WDDocument>& document) override { document_ = document; }
    void setEditing(bool editing, bool animated) override {
        WDPaintingScreen::setEditing(editing, animated);
        editingSet = editing;
    }
    std::optional<bool> editingSet;

private:
    std::shared_ptr<WDDocument> document_;
};

class BrowserTest : public doctest::DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        documents =
            doctest::freshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(documents / "paintings");
    }
    void TearDown() override {
        // Transitions still running hold their screens and the browser
        // until they end: let them end while this test's library exists.
        if (host) advance(1);
        window.reset();
        host.reset();
        ui::Screen::main().setProfile(ui::DeviceProfile::pad());
        DocumentTest::TearDown();
    }

    // A saved painting of the name (two layers when none is given), with
    // `records` history records.
    void addPainting(const std::string& name, int records = 0,
                     std::shared_ptr<WDPainting> painting = nullptr) {
        const fs::path folder = documents / "paintings" / (name + ".pentimo_unpacked");
        if (painting) {
            auto document = WDDocument::create(folder, painting);
            ASSERT_EQ(doctest::open(*document), true);
            ASSERT_EQ(doctest::save(*document, DocumentContainer::SaveOperation::ForCreating),
                      true);
        } else {
            createSaved(folder);
        }
        std::string history;
        for (int i = 0; i < records; ++i)
            history += "\n{\"record\":" + std::to_string(i) + "}\n" + std::string(1, '\0');
        if (records) doctest::writeFile(folder / "history.json", history);
    }
    // The library over the folder, then a headless host (its test clock,
    // a fresh application) on the device.
    void start(ui::DeviceProfile profile = ui::DeviceProfile::pad()) {
        library = std::make_unique<WDPaintingManager>(documents);
        host = std::make_unique<host::HeadlessHost>(profile);
    }
    void advance(double seconds) { host->advance(seconds); }
    // Real work on other queues (opening, saving) finishing.
    static bool until(const std::function<bool()>& done) { return doctest::turnUntil(done); }

    static void layoutWindows() {
        for (const auto& w : ui::Application::shared().windows())
            w->layoutIfNeeded();
    }
    void send(ui::TouchPhase phase, gfx::Point at, uint64_t id = 1) {
        layoutWindows();
        ui::Application::shared().dispatchTouches(
            {{id, phase, at, host->clock().now(), ui::TouchType::Direct, 5}});
    }
    void tapAt(gfx::Point at) {
        send(ui::TouchPhase::Began, at);
        advance(0.05);
        send(ui::TouchPhase::Ended, at);
        advance(0.4);
    }
    static gfx::Point centreOf(const ui::View& view) {
        return view.convertRectToView(view.bounds(), nullptr).center();
    }
    void tap(const ui::View& view) { tapAt(centreOf(view)); }

    [[nodiscard]] static std::shared_ptr<ui::AlertView> shownAlert() {
        for (const auto& w : ui::Application::shared().windows())
            if (auto alert = findView<ui::AlertView>(w); alert && alert->isVisible()) return alert;
        return nullptr;
    }
    [[nodiscard]] static std::shared_ptr<ui::ActionSheet> shownSheet() {
        for (const auto& w : ui::Application::shared().windows())
            if (auto sheet = findView<ui::ActionSheet>(w); sheet && sheet->isVisible())
                return sheet;
        return nullptr;
    }
    template <class Box> void answer(const std::shared_ptr<Box>& box, const std::string& title) {
        ASSERT_NE(box, nullptr) << "nothing shows " << title;
        layoutWindows();
        for (const auto& button : box->buttons())
            if (button->currentTitle() == title) {
                tap(*button);
                advance(0.6);
                return;
            }
        ADD_FAILURE() << "no button " << title;
    }

    fs::path documents;
    std::unique_ptr<WDPaintingManager> library;
    std::unique_ptr<host::HeadlessHost> host;
    std::shared_ptr<ui::Window> window;
};

// The older interface launched headless by its own delegate over the
// test's library, unlinked from the cloud, opening paintings in recording
// screens.
class AppTest : public BrowserTest {
protected:
    void launch() {
        start();
        delegate = std::make_shared<WDAppDelegate>(library.get());
        const auto previous = sys::setLogSink(
            [this](sys::LogLevel, std::string_view line) { logged.emplace_back(line); });
        host->launch(delegate);
        sys::setLogSink(previous);
        // The account folder outlives a test: each starts unlinked.
        if (auto session = ui::CloudSession::sharedSession(); session && session->isLinked())
            session->unlinkAll();
        delegate->browserController()->setPaintingScreenFactory([this] {
            auto screen = std::make_shared<RecordingScreen>();
            screens.push_back(screen);
            return screen;
        });
        advance(1);
        layoutWindows();
    }
    [[nodiscard]] std::shared_ptr<WDBrowserController> browser() const {
        return delegate->browserController();
    }
    // A packed copy of a library painting in a scratch folder.
    fs::path packedCopy(const std::string& name, const std::string& file) {
        const fs::path scratch = documents / "scratch";
        fs::create_directories(scratch);
        const auto bytes = library->packedPainting(name);
        EXPECT_TRUE(bytes);
        doctest::writeFile(scratch / file, std::string(bytes->begin(), bytes->end()));
        return scratch / file;
    }
    // The packed form of a library painting with more small entries after
    // its own files than a packed painting may hold.
    std::string crowdedPacking(const std::string& name) {
        auto bytes = library->packedPainting(name);
        EXPECT_TRUE(bytes);
        if (!bytes) return {};
        // Its end blocks go after the added entries.
        bytes->resize(bytes->size() - 2 * WDTar::kBlockSize);
        sys::MemoryOutputStream more;
        for (size_t i = 0; i < PackedPainting::kMostEntries; ++i)
            EXPECT_FALSE(WDTar::writeFile(sys::Data(1, 'x'), more, "extra" + std::to_string(i), 0));
        EXPECT_FALSE(more.writeZeros(2 * WDTar::kBlockSize));
        bytes->insert(bytes->end(), more.data().begin(), more.data().end());
        return std::string(bytes->begin(), bytes->end());
    }
    std::shared_ptr<WDAppDelegate> delegate;
    std::vector<std::string> logged;
    std::vector<std::shared_ptr<RecordingScreen>> screens;
};

} // namespace browsertest
