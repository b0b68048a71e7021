/*
 * Tests that saving into the photo library finds its folder through XDG_PICTURES_DIR, numbers each
 * new file past any file already there, and writes an image that decodes again. It also tests that
 * the testing hooks decide both the authorization status and the answer a request gets. Both tests
 * change process-wide state, an environment variable or the authorization override, and put it
 * back at the end so later tests see the defaults.
 */
#include "platform/ui/PhotoLibrary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

namespace {

TEST(PhotoLibraryTest, EverySaveMakesANewFileAndNeverOverwrites) {
    // The process id keeps parallel runs apart; remove_all clears what an earlier run with the
    // same id left behind.
    const auto pictures =
        std::filesystem::temp_directory_path() / ("pentimo-library-" + std::to_string(::getpid()));
    std::filesystem::remove_all(pictures);
    ::setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
    // The library keeps its files in a subfolder of the pictures folder.
    EXPECT_EQ(ui::PhotoLibrary::folder(), pictures / "Pentimo");

    std::filesystem::create_directories(pictures / "Pentimo");
    {
        // Number 1 is already taken, so the first save has to skip to 2 and leave this file's
        // content as it is.
        std::ofstream existing(pictures / "Pentimo" / "Pentimo 1.png");
        existing << "keep";
    }
    // A 1×1 image, which is why the decoded width checked below is 1.
    auto image = gfx::Image::withColor(1, 0, 0);
    auto first = ui::PhotoLibrary::saveImage(*image);
    auto second = ui::PhotoLibrary::saveImage(*image);
    ASSERT_TRUE(first.ok());
    ASSERT_TRUE(second.ok());
    // Saving the same image twice still gives two distinct paths.
    EXPECT_NE(first.value(), second.value());
    EXPECT_EQ(first.value().filename(), "Pentimo 2.png");
    std::ifstream kept(pictures / "Pentimo" / "Pentimo 1.png");
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "keep");
    auto decoded = gfx::Image::decodeFile(second.value());
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded.value()->pixelWidth(), 1);

    // A relative setting is not trusted; the home folder is used.
    ::setenv("XDG_PICTURES_DIR", "relative/place", 1);
    // With the relative value ignored, the folder falls back to one under a folder named Pictures.
    EXPECT_EQ(ui::PhotoLibrary::folder().filename(), "Pentimo");
    EXPECT_EQ(ui::PhotoLibrary::folder().parent_path().filename(), "Pictures");
    ::unsetenv("XDG_PICTURES_DIR");
    std::filesystem::remove_all(pictures);
}

TEST(PhotoLibraryTest, TestsDecideTheStatusAndTheAnswerToARequest) {
    using Status = ui::PhotoAuthorizationStatus;
    EXPECT_EQ(ui::PhotoLibrary::authorizationStatus(), Status::Authorized);
    // The first status is reported before any request; the second is the answer a request
    // receives.
    ui::PhotoLibrary::setAuthorizationForTesting(Status::NotDetermined, Status::Denied);
    EXPECT_EQ(ui::PhotoLibrary::authorizationStatus(), Status::NotDetermined);
    std::optional<Status> answered;
    // The handler has already run when the call returns, so the answer is checked right away with
    // no loop.
    ui::PhotoLibrary::requestAuthorization([&](Status status) { answered = status; });
    EXPECT_EQ(answered, Status::Denied);
    // The answer also becomes the current status.
    EXPECT_EQ(ui::PhotoLibrary::authorizationStatus(), Status::Denied);
    ui::PhotoLibrary::resetAuthorizationForTesting();
    EXPECT_EQ(ui::PhotoLibrary::authorizationStatus(), Status::Authorized);
}

} // namespace
