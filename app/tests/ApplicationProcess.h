#pragma once

// Starting the whole application headless, in a fresh child process on a
// chosen home, as a person's next launch would. The child reports what it
// saw as "key value" lines in a file the parent reads, and leaves pixel
// dumps beside it; its exit status says whether it got through its steps.

#include "app/AppDelegate.h"
#include "app/ApplicationRun.h"
#include "app/PXCanvasViewController.h"
#include "base/DeviceData.h"
#include "platform/host/HeadlessHost.h"
#include "platform/ui/View.h"
#include "screens/PXIntroView.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace apptest {

namespace fs = std::filesystem;

// What a child wrote: key → value.
using Report = std::map<std::string, std::string>;

class ReportWriter {
public:
    explicit ReportWriter(fs::path file) : file_(std::move(file)) {}
    ~ReportWriter() {
        std::ofstream out(file_);
        for (const auto& [key, value] : values_)
            out << key << ' ' << value << '\n';
    }
    template <typename T> void set(const std::string& key, const T& value) {
        std::ostringstream text;
        text << value;
        values_[key] = text.str();
    }

private:
    fs::path file_;
    Report values_;
};

inline Report readReport(const fs::path& file) {
    Report report;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const auto space = line.find(' ');
        if (space == std::string::npos)
            report[line] = "";
        else
            report[line.substr(0, space)] = line.substr(space + 1);
    }
    return report;
}

// A step run in a child process: gets the folder for its report and one
// free argument; answers the child's exit status.
using ChildBody = std::function<int(const fs::path& out, const std::string& argument)>;

inline std::map<std::string, ChildBody>& childBodies() {
    static std::map<std::string, ChildBody> bodies;
    return bodies;
}

// Registers a child step under a name, at static initialisation.
struct ChildStep {
    ChildStep(const std::string& name, ChildBody body) { childBodies()[name] = std::move(body); }
};

// Runs the named step in a fresh process of this test program (never a fork:
// the parent may have threads by now) with PENTIMO_HOME set to home;
// answers its exit status (-1 when it did not exit normally).
int runInChild(const fs::path& home, const std::string& step, const fs::path& out,
               const std::string& argument = {});

// A launched application on the headless host.
class LaunchedApplication {
public:
    explicit LaunchedApplication(const ui::DeviceProfile& profile = ui::DeviceProfile::pad())
        : host_(profile) {
        prepareApplicationProcess();
        // The headless host accepts every turn and keeps a record of it.
        DeviceData::setOrientationRequestHandler(
            [this](uint64_t mask) -> std::optional<sys::Error> {
                rotationRequests_.push_back(mask);
                return std::nullopt;
            });
        delegate_ = std::make_shared<AppDelegate>();
        host_.launch(delegate_);
    }

    ~LaunchedApplication() { DeviceData::setOrientationRequestHandler(nullptr); }
    LaunchedApplication(const LaunchedApplication&) = delete;
    LaunchedApplication& operator=(const LaunchedApplication&) = delete;

    // Until the painting shows and takes touches, then until the interface
    // animations have settled. Generous: a start under the sanitizers on a
    // busy machine takes long, and the wait ends as soon as it is ready.
    // The help pages a first launch shows over everything are closed, as a
    // person would close them, unless they are to stay.
    bool waitUntilReady(bool closeHelpPages = true) {
        if (!turnMainLoopUntil([this] { return isApplicationReady(*delegate_); }, 240))
            return false;
        const auto shown = controller().view()->subviews();
        for (const auto& view : shown)
            if (auto pager = std::dynamic_pointer_cast<PXIntroView>(view)) {
                introShown_ = true;
                if (closeHelpPages) pager->closeIntro();
            }
        host_.advance(1);
        return true;
    }
    // Whether the launch showed the help pages.
    [[nodiscard]] bool introShown() const { return introShown_; }

    [[nodiscard]] host::HeadlessHost& host() { return host_; }
    [[nodiscard]] const std::vector<uint64_t>& rotationRequests() const {
        return rotationRequests_;
    }
    [[nodiscard]] AppDelegate& delegate() { return *delegate_; }
    [[nodiscard]] PXCanvasViewController& controller() {
        return *delegate_->canvasViewController();
    }

    // Closes the window as a person would and waits for the painting to
    // reach the disk.
    bool quit() {
        host_.close();
        return saveBeforeExit(*delegate_, 60);
    }

private:
    host::HeadlessHost host_;
    std::shared_ptr<AppDelegate> delegate_;
    std::vector<uint64_t> rotationRequests_;
    bool introShown_ = false;
};

inline bool writeBytes(const fs::path& file, const void* data, size_t size) {
    std::ofstream out(file, std::ios::binary);
    out.write(static_cast<const char*>(data), std::streamsize(size));
    return bool(out);
}

inline std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A tap in the middle of a view, and half a second for what it starts.
inline void tapOn(LaunchedApplication& app, const std::shared_ptr<ui::View>& view) {
    const gfx::Rect frame = view->convertRectToView(view->bounds(), nullptr);
    app.host().tap({frame.midX(), frame.midY()});
    app.host().advance(0.5);
}

// The folder every scenario's homes and outputs go below.
inline fs::path testRoot() { return fs::path(std::getenv("PENTIMO_HOME")); }

// A fresh home and output folder for one scenario.
inline std::pair<fs::path, fs::path> freshPlaces(const std::string& name) {
    const fs::path home = testRoot() / (name + "-home");
    const fs::path out = testRoot() / (name + "-out");
    fs::remove_all(home);
    fs::remove_all(out);
    fs::create_directories(home);
    fs::create_directories(out);
    return {home, out};
}

// Every file below a folder (relative name → bytes), to see that nothing
// changed.
inline std::map<std::string, std::string> folderSnapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files[fs::relative(entry.path(), folder).string()] =
            entry.is_regular_file() ? readBytes(entry.path()) : "<folder>";
    return files;
}

} // namespace apptest
