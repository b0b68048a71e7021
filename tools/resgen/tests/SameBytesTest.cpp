// The generator's output depends only on its code: run again, it writes
// the very bytes the build's own run wrote.

#include "platform/sys/FileIO.h"
#include "platform/sys/Paths.h"
#include "tools/resgen/ResourceSet.h"
#include "tools/resgen/ShaderTexts.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

// The test's own environment is passed on unchanged, so the spawned generator sees the same
// variables as this run.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs the generator beside this test program into `folder`; its exit status.
int runGenerator(const fs::path& folder) {
    // The generator is found beside the running test binary by reading the /proc/self/exe link, so
    // this works only where that link exists and resgen is built into the same folder.
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "resgen";
    std::string programText = program.string(), folderText = folder.string();
    char* argv[] = {programText.data(), folderText.data(), nullptr};
    pid_t pid = 0;
    // A spawn failure means nothing ran; it is reported as -1 so the caller's check against 0
    // fails instead of reading a status.
    if (::posix_spawn(&pid, programText.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
    int status = 0;
    // A failed wait, or a child stopped by a signal rather than a normal exit, also gives -1, so
    // only a real exit code reaches WEXITSTATUS.
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST(SameBytes, ASecondRunWritesWhatTheBuildWrote) {
    // The second run writes into its own folder under the temporary directory, while the build's
    // copies are read from the resources path.
    const fs::path folder = sys::Paths::temporary() / "resgen-again";
    ASSERT_EQ(runGenerator(folder), 0);
    std::vector<std::string> files;
    // The files compared come from the generator's own tables: each resource, each shader text and
    // the program table.
    for (const auto& resource : resgen::allResources())
        files.push_back(resource.file);
    for (const auto& shader : resgen::allShaderTexts())
        files.push_back(shader.file);
    files.push_back(resgen::programTableFile().file);
    int differing = 0;
    for (const std::string& file : files) {
        const auto again = sys::FileIO::read(folder / fs::u8path(file));
        const auto built = sys::FileIO::read(sys::Paths::resources() / fs::u8path(file));
        ASSERT_TRUE(again) << file;
        ASSERT_TRUE(built) << file;
        // Byte-for-byte comparison; a differing file is reported by name without stopping, so one
        // run lists every mismatch.
        if (*again != *built) {
            ADD_FAILURE() << file << " differs between two runs";
            ++differing;
        }
    }
    EXPECT_EQ(differing, 0);
    // The error_code overload keeps a failed removal from throwing; the cleanup is not reached
    // when an assertion above ends the test early.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

} // namespace
