#pragma once

// Starting and ending the application: the window host's loop, the one-frame
// render, and the orderly end that lets the painting reach the disk before
// the process goes.

#include "platform/sys/Error.h"
#include "platform/sys/FolderLock.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

class AppDelegate;
class PXCanvasViewController;

struct ApplicationRunOptions {
    // Draw the first settled frame into this PNG file and quit.
    std::optional<std::filesystem::path> renderOneFrame;
};

// Everything the process needs before the delegate is made: the classes a
// painting file may name.
void prepareApplicationProcess();

// The start's first step: this process's hold on its home. A second copy of
// the program on the same home would take the first one's saves in progress
// for leftovers of a crash and remove them, so it is refused before it
// touches anything there.
[[nodiscard]] sys::Expected<sys::FolderLock> holdHome();
// The private temporary folder every stroke's undo steps are written to,
// made now (in Caches/ of the home when the system's temporary folder cannot
// be used), so that a start where neither can be made says so instead of
// failing at the first stroke.
[[nodiscard]] std::optional<sys::Error> prepareTemporaryFolder();

// The steps of the start that can refuse it, in their order.
enum class StartStep { Home, TemporaryFolder, Window };
// What the refused start tells the person: a title and a message.
[[nodiscard]] std::pair<std::string, std::string> homeInUseAlert(const std::filesystem::path& home);
// The same for any refusal: another copy holding the home, or the reason
// the step failed (`error`, in the system's words).
[[nodiscard]] std::pair<std::string, std::string>
startRefusedAlert(StartStep step, const sys::Error& error, const std::filesystem::path& home);
// Tells the person why nothing starts: on the terminal always, in a desktop
// alert when asked (a person started it and waits at the screen; the alert
// stays until they answer it); answers the exit status.
int refuseStart(const char* program, StartStep step, const sys::Error& error, bool showAlert);

// Runs the application in its desktop window until the window is closed;
// answers the process's exit status.
int runApplication(const ApplicationRunOptions& options);

// Turns the main loop until done() holds or the seconds of real time ran
// out; answers whether done() holds.
bool turnMainLoopUntil(const std::function<bool()>& done, double seconds);

// Whether the main screen shows its painting and takes touches. A test that
// launches the screen waits for this before it acts or ends: the start-up
// painting is made and opened on the file queues, which wait for the main
// loop.
[[nodiscard]] bool isMainScreenReady(const PXCanvasViewController& controller);
[[nodiscard]] bool isApplicationReady(const AppDelegate& delegate);

// Writes the installed painting over its file and waits until the write
// finished: every save queued before it has finished too. Answers whether
// the painting is safely on disk (true without a painting).
bool saveBeforeExit(AppDelegate& delegate, double seconds);
