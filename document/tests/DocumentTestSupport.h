#pragma once

// Real painting folders under the test's PENTIMO_HOME, and waiting for the
// document's queued work without sleeping: the main loop is turned until
// the awaited flag is set.

#include "document/CodedClasses.h"
#include "document/WDDocument.h"
#include "document/tests/ChangeTestSupport.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "platform/sys/FileIO.h"
#include "platform/sys/Paths.h"
#include "platform/sys/RunLoop.h"
#include "platform/sys/testing/ChildEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <vector>

namespace doctest {

namespace fs = std::filesystem;
using Snapshot = std::map<std::string, std::string>;

inline constexpr std::chrono::milliseconds kWaitLimit = std::chrono::seconds(20);

// Turns the main loop until done() holds (false after the limit of real
// time: a hung queue fails the test instead of hanging it).
inline bool turnUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = kWaitLimit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (!sys::RunLoop::main().runOnce()) std::this_thread::yield();
        if (std::chrono::steady_clock::now() > end) return false;
    }
    sys::RunLoop::main().runUntilIdle();
    return true;
}

// The answer of one completion handler. The handler shares its slot, so a
// handler that runs after the wait gave up (the test has failed and
// returned) writes into the slot, never into a finished stack frame.
class Completion {
public:
    [[nodiscard]] DocumentContainer::CompletionHandler handler() const {
        return [slot = slot_](bool ok) { *slot = ok; };
    }
    // The answer, or nothing when none came within the limit.
    [[nodiscard]] std::optional<bool> wait(std::chrono::milliseconds limit = kWaitLimit) const {
        if (!turnUntil([slot = slot_] { return slot->has_value(); }, limit)) return std::nullopt;
        return *slot_;
    }

private:
    std::shared_ptr<std::optional<bool>> slot_ = std::make_shared<std::optional<bool>>();
};

inline std::optional<bool> open(WDDocument& document,
                                std::chrono::milliseconds limit = kWaitLimit) {
    Completion done;
    document.openWithCompletionHandler(done.handler());
    return done.wait(limit);
}

inline std::optional<bool> save(WDDocument& document, DocumentContainer::SaveOperation operation) {
    Completion done;
    document.saveToURL(document.fileURL(), operation, done.handler());
    return done.wait();
}

// Starts this test executable again, running only the tests of `filter`
// with the given variables added to the environment (a child that does one
// thing and may be killed doing it); answers its wait status, or -1 when it
// could not start.
inline int runThisExecutable(const std::string& filter,
                             const std::vector<std::pair<std::string, std::string>>& variables) {
    std::vector<std::string> entries = sys::testing::childEnvironment();
    for (const auto& [name, value] : variables)
        entries.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& entry : entries)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string exe = fs::read_symlink("/proc/self/exe").string();
    std::string only = "--gtest_filter=" + filter;
    char* argv[] = {exe.data(), only.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

// Every entry of a folder: name → bytes (folders and links by kind).
inline Snapshot snapshot(const fs::path& folder) {
    Snapshot files;
    std::error_code code;
    for (const auto& entry : fs::directory_iterator(folder, code)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_symlink())
            files[name] = "<link>";
        else if (entry.is_directory())
            files[name] = "<folder>";
        else if (!entry.is_regular_file())
            files[name] = "<special>";
        else
            files[name] = sys::FileIO::read(entry.path()).value();
    }
    return files;
}

inline std::vector<std::string> names(const Snapshot& files) {
    std::vector<std::string> list;
    for (const auto& [name, bytes] : files)
        list.push_back(name);
    return list;
}

inline void writeFile(const fs::path& path, std::string_view bytes) {
    ASSERT_FALSE(sys::FileIO::writeAtomically(path, bytes).has_value()) << path;
}

// A fresh folder for the test's paintings.
inline fs::path freshFolder(const std::string& name) {
    const fs::path folder = sys::Paths::home() / "docs" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

class DocumentTest : public changetest::ChangeTest {
protected:
    // Two opaque-ish layers with distinct pixels, 16 × 12.
    static std::shared_ptr<WDPainting> twoLayerPainting() {
        auto painting = WDPainting::create({16, 12});
        auto bottom = changetest::solidLayer(painting, {200, 30, 10, 255});
        auto top = changetest::solidLayer(painting, {0, 0, 0, 0});
        sys::Data bytes(16 * 12 * 4, 0);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 8; ++x) {
                const size_t i = (size_t(y) * 16 + x) * 4;
                bytes[i] = uint8_t(x * 20);
                bytes[i + 1] = uint8_t(y * 20);
                bytes[i + 2] = 90;
                bytes[i + 3] = 128;
            }
        top->setImageData(std::make_shared<const sys::Data>(bytes));
        painting->insertLayer(bottom, 0);
        painting->insertLayer(top, 1);
        painting->activateLayerAtIndex(1);
        changetest::endTurn();
        painting->undoManager()->removeAllActions();
        return painting;
    }

    // Creates and saves a painting folder; answers its document.
    static std::shared_ptr<WDDocument> createSaved(const fs::path& url) {
        auto document = WDDocument::create(url, twoLayerPainting());
        EXPECT_EQ(open(*document), true);
        EXPECT_EQ(save(*document, DocumentContainer::SaveOperation::ForCreating), true);
        return document;
    }
};

} // namespace doctest
