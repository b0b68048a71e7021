/*
 * Tests how the pictures folder is found. picturesDirFromUserDirs parses the text of a user-dirs
 * file against a given home folder. picturesFolder takes an absolute XDG_PICTURES_DIR first, then
 * the entry in user-dirs.dirs, then home/Pictures. It reads that file under an absolute
 * XDG_CONFIG_HOME, or else under home/.config. The second test's expectations assume that each
 * ScopedEnvironment puts its variable back when its scope ends.
 */
#include "platform/ui/PicturesFolder.h"
#include "platform/sys/testing/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A label for failure messages, the file's text, and the folder expected, or nullopt when the text
// must give none.
struct UserDirsCase {
    const char* what;
    const char* text;
    std::optional<const char*> folder;
};

TEST(PicturesFolderTest, TheEntryOfAUserDirsFile) {
    // The home folder is passed in, so $HOME expands to this fixed path and the environment plays
    // no part.
    const fs::path home = "/home/ada";
    // Accepted entries need the exact key and a double-quoted value that is absolute or starts
    // with $HOME followed by a slash or the end of the value. Trailing spaces and a comment may
    // follow the closing quote, but a carriage return there rejects the line. A later valid entry
    // replaces an earlier one, while a malformed later entry is skipped.
    const UserDirsCase cases[] = {
        {"in the home folder", "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/ada/Pictures"},
        {"localised, among the others",
         "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
         "XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_MUSIC_DIR=\"$HOME/Musik\"\n",
         "/home/ada/Bilder"},
        {"absolute", "XDG_PICTURES_DIR=\"/srv/photos\"", "/srv/photos"},
        {"nested, with a space", "XDG_PICTURES_DIR=\"$HOME/My Files/Photos\"",
         "/home/ada/My Files/Photos"},
        {"escaped quote", "XDG_PICTURES_DIR=\"$HOME/say \\\"cheese\\\"\"",
         "/home/ada/say \"cheese\""},
        {"indented, comment after", "  XDG_PICTURES_DIR = \"$HOME/Pics\"  # mine\n",
         "/home/ada/Pics"},
        {"the home folder itself", "XDG_PICTURES_DIR=\"$HOME/\"", "/home/ada"},
        {"the last entry counts",
         "XDG_PICTURES_DIR=\"$HOME/Old\"\nXDG_PICTURES_DIR=\"$HOME/New\"\n", "/home/ada/New"},
        {"a malformed later entry leaves the earlier",
         "XDG_PICTURES_DIR=\"$HOME/Kept\"\nXDG_PICTURES_DIR=$HOME/Bare\n", "/home/ada/Kept"},
        {"Windows line ends are not a path", "XDG_PICTURES_DIR=\"$HOME/P\"\r\n", std::nullopt},
        {"commented out", "# XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", std::nullopt},
        {"unquoted", "XDG_PICTURES_DIR=$HOME/Pictures\n", std::nullopt},
        {"relative", "XDG_PICTURES_DIR=\"Pictures\"\n", std::nullopt},
        {"another variable", "XDG_PICTURES_DIR=\"$HOMEPAGE/x\"\n", std::nullopt},
        {"unclosed quote", "XDG_PICTURES_DIR=\"$HOME/Pictures\n", std::nullopt},
        {"a longer key", "XDG_PICTURES_DIRS=\"$HOME/Pictures\"\n", std::nullopt},
        {"empty file", "", std::nullopt},
    };
    // ASSERT stops at the first case that finds nothing, before found is dereferenced.
    for (const auto& c : cases) {
        const auto found = ui::picturesDirFromUserDirs(c.text, home);
        if (c.folder) {
            ASSERT_TRUE(found) << c.what;
            EXPECT_EQ(*found, fs::path(*c.folder)) << c.what;
        } else {
            // value_or puts the unexpected path into the failure message.
            EXPECT_FALSE(found) << c.what << ": " << found.value_or("").string();
        }
    }
}

using ScopedEnv = sys::testing::ScopedEnvironment;

TEST(PicturesFolderTest, EnvironmentThenConfigurationThenTheHomesPictures) {
    // The temporary home holds two places a user-dirs file can sit: .config and elsewhere.
    const fs::path home =
        fs::temp_directory_path() / ("pentimo-pictures-" + std::to_string(getpid()));
    fs::remove_all(home);
    fs::create_directories(home / ".config");
    fs::create_directories(home / "elsewhere");
    ScopedEnv homeVar("HOME", home.string());
    // nullopt unsets the variable, so the fallbacks are reached.
    ScopedEnv pictures("XDG_PICTURES_DIR", std::nullopt);
    ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);

    // The default is returned even though no Pictures folder exists.
    EXPECT_EQ(ui::picturesFolder(), home / "Pictures") << "no file";
    std::ofstream(home / ".config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n";
    EXPECT_EQ(ui::picturesFolder(), home / "Fotos");
    {
        // The configuration home moves with its variable, when absolute.
        ScopedEnv moved("XDG_CONFIG_HOME", (home / "elsewhere").string());
        // XDG_CONFIG_HOME now points at a folder with no file, so home/.config is no longer read
        // and the default returns.
        EXPECT_EQ(ui::picturesFolder(), home / "Pictures");
        std::ofstream(home / "elsewhere" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"/opt/art\"\n";
        EXPECT_EQ(ui::picturesFolder(), fs::path("/opt/art"));
        // A relative configuration home is ignored, and home/.config is read again.
        ScopedEnv relative("XDG_CONFIG_HOME", "elsewhere");
        EXPECT_EQ(ui::picturesFolder(), home / "Fotos");
    }
    {
        ScopedEnv set("XDG_PICTURES_DIR", "/mnt/shots");
        EXPECT_EQ(ui::picturesFolder(), fs::path("/mnt/shots")) << "the environment first";
        ScopedEnv relative("XDG_PICTURES_DIR", "shots");
        // The relative value is skipped and the search goes on to the file in home/.config, since
        // the inner configuration scopes have ended.
        EXPECT_EQ(ui::picturesFolder(), home / "Fotos") << "a relative setting is not trusted";
    }
    fs::remove_all(home);
}

} // namespace
