/*
 * Checks how MachineInfo derives a system name and a model from files under a given root, so fake
 * roots under the test home can stand in for a machine. The system comes from os-release:
 * PRETTY_NAME when present, else NAME joined to a version. A file in etc is preferred over the one
 * in usr/lib. With no name at all, the kernel's sysname and release answer. The model is the
 * firmware product name, or the kernel's machine architecture when that name is blank or absent.
 */
#include "platform/sys/MachineInfo.h"

#include "platform/sys/Paths.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

// A machine root of its own for each case, under the test's home.
fs::path freshRoot(const std::string& name) {
    const fs::path root = sys::Paths::home() / "machines" / name;
    // The home can outlast a run, so any stale files are cleared first; they would change the
    // answer.
    fs::remove_all(root);
    fs::create_directories(root);
    return root;
}

void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// A failed uname fails the calling test but still returns the zeroed structure.
utsname kernel() {
    utsname name{};
    EXPECT_EQ(::uname(&name), 0);
    return name;
}

TEST(MachineInfo, TheSystemIsTheDistributionsNameAndVersion) {
    // PRETTY_NAME wins when present. Otherwise NAME is joined with a space to VERSION or
    // VERSION_ID, with quotes removed and escapes undone.
    const struct {
        const char* name;
        const char* osRelease;
        const char* expected;
    } cases[] = {
        {"quoted",
         "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n"
         "VERSION_ID=\"12\"\nVERSION=\"12 (bookworm)\"\nID=debian\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"bare and commented", "# a comment\n\nNAME=Fedora\nVERSION=40 (Workstation Edition)\n",
         "Fedora 40 (Workstation Edition)"},
        {"single quotes and escapes", "NAME='Arch Linux'\nVERSION_ID=\"2024.\\\"1\\\"\"\n",
         "Arch Linux 2024.\"1\""},
        {"rolling, no version", "NAME=\"Arch Linux\"\nID=arch\n", "Arch Linux"},
        {"only a pretty name", "PRETTY_NAME=\"Some OS 3\"\n", "Some OS 3"},
    };
    for (const auto& c : cases) {
        const fs::path root = freshRoot(c.name);
        write(root / "etc/os-release", c.osRelease);
        EXPECT_EQ(sys::MachineInfo::read(root).system, c.expected) << c.name;
    }
}

TEST(MachineInfo, TheDistributionsDefaultFileCountsWhenEtcHasNone) {
    const fs::path root = freshRoot("usrlib");
    write(root / "usr/lib/os-release", "NAME=\"Ubuntu\"\nVERSION=\"24.04 LTS (Noble Numbat)\"\n");
    EXPECT_EQ(sys::MachineInfo::read(root).system, "Ubuntu 24.04 LTS (Noble Numbat)");
    // Once etc/os-release exists, it replaces the usr/lib file.
    write(root / "etc/os-release", "NAME=\"Mint\"\nVERSION=\"22\"\n");
    EXPECT_EQ(sys::MachineInfo::read(root).system, "Mint 22");
}

TEST(MachineInfo, WithoutOsReleaseTheKernelNamesTheSystem) {
    const utsname name = kernel();
    const fs::path root = freshRoot("bare");
    EXPECT_EQ(sys::MachineInfo::read(root).system, std::string(name.sysname) + " " + name.release);
    // An os-release without any name says nothing either.
    write(root / "etc/os-release", "ID=unknown\n");
    // An os-release with only an ID falls back to the kernel, just as a missing file does.
    EXPECT_EQ(sys::MachineInfo::read(root).system, std::string(name.sysname) + " " + name.release);
}

TEST(MachineInfo, TheModelIsTheFirmwaresProductNameOrTheArchitecture) {
    const fs::path root = freshRoot("model");
    write(root / "sys/class/dmi/id/product_name", "ThinkPad X1 Carbon Gen 9\n");
    EXPECT_EQ(sys::MachineInfo::read(root).model, "ThinkPad X1 Carbon Gen 9");
    // A blank name is no name: the kernel's architecture is the honest answer.
    write(root / "sys/class/dmi/id/product_name", "  \n");
    // Surrounding whitespace is trimmed, and an empty result counts as no name.
    EXPECT_EQ(sys::MachineInfo::read(root).model, kernel().machine);
    fs::remove(root / "sys/class/dmi/id/product_name");
    EXPECT_EQ(sys::MachineInfo::read(root).model, kernel().machine);
}

TEST(MachineInfo, ThisMachineIsReadFromTheRoot) {
    EXPECT_EQ(sys::MachineInfo::current().system, sys::MachineInfo::read("/").system);
    EXPECT_EQ(sys::MachineInfo::current().model, sys::MachineInfo::read("/").model);
    EXPECT_FALSE(sys::MachineInfo::current().system.empty());
    EXPECT_FALSE(sys::MachineInfo::current().model.empty());
}

} // namespace
