/*
 * Tests a user-defaults store that holds values in memory and saves them as a property list named
 * Preferences.plist in the test home. Each test starts from a fresh standard instance with no
 * Preferences files, and restart replaces the instance to show what a new run would read. Setters
 * change memory at once and schedule a write on the main run loop, which UserDefaultsWriteTest
 * drives with a test clock; synchronize, two application notifications and process exit write
 * sooner. A file that cannot be read as settings is renamed aside under a "damaged-" name, and the
 * registered defaults answer in its place.
 */
#include "platform/sys/UserDefaults.h"

#include "platform/sys/FileIO.h"
#include "platform/sys/NotificationCenter.h"
#include "platform/sys/Paths.h"
#include "platform/sys/PropertyList.h"
#include "platform/sys/RunLoop.h"
#include "platform/sys/SettingsLimits.h"
#include "platform/sys/TestClock.h"
#include "platform/sys/tests/ValuePrinter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using sys::UserDefaults;
using sys::Value;

class UserDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The previous instance writes what it still holds when it ends, so
        // it ends before the files go.
        UserDefaults::resetStandardForTesting();
        // Removes the settings file and every set-aside copy, meaning all names starting with
        // Preferences, so each test starts with nothing stored.
        for (const auto& entry : fs::directory_iterator(sys::Paths::home()))
            if (entry.path().filename().string().starts_with("Preferences"))
                fs::remove(entry.path());
    }

    // What a restart would see.
    static UserDefaults& restart() {
        // Ending the current instance writes what it still holds, and the next standard() reads
        // the file anew.
        UserDefaults::resetStandardForTesting();
        return UserDefaults::standard();
    }

    static fs::path file() { return sys::Paths::home() / "Preferences.plist"; }

    static void writeFile(const std::string& text) { std::ofstream(file()) << text; }

    static std::vector<fs::path> setAside() {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(sys::Paths::home()))
            if (entry.path().filename().string().starts_with("Preferences.plist.damaged-"))
                found.push_back(entry.path());
        return found;
    }
};

TEST_F(UserDefaultsTest, RegisteredDefaultsAnswerUntilWritten) {
    auto& defaults = UserDefaults::standard();
    defaults.registerDefaults({{"ImageResolution", 1024}, {"AutoHide", true}});
    EXPECT_EQ(defaults.integerForKey("ImageResolution"), 1024);
    EXPECT_TRUE(defaults.boolForKey("AutoHide"));
    // A key that is neither stored nor registered reads as null, and as 0 through the integer
    // getter.
    EXPECT_TRUE(defaults.objectForKey("missing").isNull());
    EXPECT_EQ(defaults.integerForKey("missing"), 0);
    EXPECT_FALSE(fs::exists(file())) << "registering writes nothing";

    defaults.setBool(false, "AutoHide");
    EXPECT_FALSE(defaults.boolForKey("AutoHide"));
    // Removing the stored value returns true and lets the registered true answer again.
    EXPECT_TRUE(defaults.removeObjectForKey("AutoHide"));
    EXPECT_TRUE(defaults.boolForKey("AutoHide"));
}

// The scheduled writes run on the main loop, here on a clock the test moves.
class UserDefaultsWriteTest : public UserDefaultsTest {
protected:
    void SetUp() override {
        UserDefaultsTest::SetUp();
        // Puts the test clock, which starts at 100, on the main loop and drains work left from
        // before, so write timing depends only on this test; TearDown clears the clock again.
        sys::RunLoop::main().setClock(clock_);
        sys::RunLoop::main().runUntilIdle();
    }
    void TearDown() override { sys::RunLoop::main().setClock(nullptr); }

    // Reads the key straight from the file. It gives nullopt when the file is missing, does not
    // parse as a dictionary, or lacks the key.
    static std::optional<int64_t> storedInteger(std::string_view key) {
        auto bytes = sys::FileIO::read(file());
        if (!bytes) return std::nullopt;
        auto parsed = sys::PropertyList::parse(*bytes);
        if (!parsed || !parsed->isDictionary()) return std::nullopt;
        const Value* value = parsed->dictionary()->find(key);
        return value ? value->int64Value() : std::nullopt;
    }

    std::shared_ptr<sys::TestClock> clock_ = std::make_shared<sys::TestClock>(100);
};

TEST_F(UserDefaultsWriteTest, ABurstOfSettersIsOneWriteAtTheEndOfTheTurn) {
    auto& defaults = UserDefaults::standard();
    // All 1000 setters run in one turn, so the write they schedule happens once, carrying the last
    // value.
    for (int i = 1; i <= 1000; ++i)
        ASSERT_TRUE(defaults.setInteger(i, "drag"));
    EXPECT_EQ(defaults.integerForKey("drag"), 1000) << "memory changes at once";
    EXPECT_EQ(defaults.writeCount(), 0);
    EXPECT_FALSE(fs::exists(file()));

    sys::RunLoop::main().runOnce();
    EXPECT_EQ(defaults.writeCount(), 1);
    EXPECT_EQ(storedInteger("drag"), 1000);
    sys::RunLoop::main().runUntilIdle();
    EXPECT_EQ(defaults.writeCount(), 1) << "nothing left to write";
}

TEST_F(UserDefaultsWriteTest, WritesComeAtMostOncePerInterval) {
    auto& defaults = UserDefaults::standard();
    defaults.setInteger(1, "drag");
    sys::RunLoop::main().runOnce();
    ASSERT_EQ(defaults.writeCount(), 1);

    // In clock seconds, the first write is at 100. The sets at 100.1 and 100.4 each end their turn
    // unwritten, and the write at 100.5, half a second after the first, carries 3.
    clock_->advance(0.1);
    defaults.setInteger(2, "drag");
    sys::RunLoop::main().runOnce();
    clock_->advance(0.3);
    defaults.setInteger(3, "drag");
    sys::RunLoop::main().runOnce();
    EXPECT_EQ(defaults.writeCount(), 1);
    EXPECT_EQ(storedInteger("drag"), 1);

    clock_->advance(0.1); // 0.5 s after the first write
    sys::RunLoop::main().runOnce();
    EXPECT_EQ(defaults.writeCount(), 2);
    EXPECT_EQ(storedInteger("drag"), 3);

    // Long after the last write, the next one comes at the end of the turn.
    clock_->advance(10);
    defaults.removeObjectForKey("drag");
    sys::RunLoop::main().runOnce();
    EXPECT_EQ(defaults.writeCount(), 3);
    EXPECT_EQ(storedInteger("drag"), std::nullopt);
}

TEST_F(UserDefaultsWriteTest, SynchronizeWritesAtOnceAndTakesTheScheduledWrite) {
    auto& defaults = UserDefaults::standard();
    defaults.setInteger(5, "kept");
    // synchronize writes before returning and takes over the scheduled write, so draining the loop
    // adds none. With nothing changed it still returns true.
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(defaults.writeCount(), 1);
    EXPECT_EQ(storedInteger("kept"), 5);
    sys::RunLoop::main().runUntilIdle();
    EXPECT_EQ(defaults.writeCount(), 1);
    EXPECT_TRUE(defaults.synchronize()) << "nothing to write";
    EXPECT_EQ(defaults.writeCount(), 1);
}

TEST_F(UserDefaultsWriteTest, StoringWhatTheFileHoldsWritesNothing) {
    auto& defaults = UserDefaults::standard();
    defaults.registerDefaults({{"registered", 3}});
    defaults.setInteger(5, "kept");
    defaults.setDictionary({{"name", "Custom"}, {"size", 2}}, "shape");
    ASSERT_TRUE(defaults.synchronize());
    ASSERT_EQ(defaults.writeCount(), 1);

    // The same values again, as a start that stores back what it read.
    EXPECT_TRUE(defaults.setInteger(5, "kept"));
    EXPECT_TRUE(defaults.setDictionary({{"name", "Custom"}, {"size", 2}}, "shape"));
    EXPECT_TRUE(defaults.synchronize());
    sys::RunLoop::main().runUntilIdle();
    EXPECT_EQ(defaults.writeCount(), 1) << "the file already holds them";

    // Equal numbers of another kind are written another way; a value that
    // only a registration answers for is not in the file yet.
    struct Case {
        const char* what;
        std::function<void()> set;
    };
    const Case cases[] = {
        {"a real where an integer was", [&] { defaults.setDouble(5.0, "kept"); }},
        {"a registered value stored", [&] { defaults.setInteger(3, "registered"); }},
        {"a changed entry of a dictionary",
         [&] {
             defaults.setDictionary({{"name", "Custom"}, {"size", 3}}, "shape");
         }},
    };
    // Each case must add exactly one write, counted on from the first synchronize. 5.0 equals 5
    // but is stored as a real, and a registered value is absent from the file until it is set.
    int writes = 1;
    for (const Case& c : cases) {
        c.set();
        EXPECT_TRUE(defaults.synchronize());
        EXPECT_EQ(defaults.writeCount(), ++writes) << c.what;
    }
    // Once set, the registered value is in the file, even though reading it already gave 3 before.
    EXPECT_EQ(storedInteger("registered"), 3);
}

TEST_F(UserDefaultsWriteTest, ResigningActiveOrTerminatingWritesAtOnce) {
    for (std::string_view name :
         {"UIApplicationWillResignActiveNotification", "UIApplicationWillTerminateNotification"}) {
        // SetUp runs again for each notification name, replacing the instance and removing the
        // file.
        SetUp();
        auto& defaults = UserDefaults::standard();
        defaults.setInteger(7, "kept");
        // No loop turn runs here, so the value can be in the file only if posting the notification
        // wrote it.
        sys::NotificationCenter::defaultCenter().post(name, nullptr);
        EXPECT_EQ(storedInteger("kept"), 7) << name;
    }
}

TEST_F(UserDefaultsWriteTest, AValueSetJustBeforeExitIsInTheFile) {
    // The block runs in a child process that exits without turning the loop, so the parent finding
    // 42 in the file shows a write at exit.
    EXPECT_EXIT(
        {
            UserDefaults::standard().setInteger(42, "last");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(storedInteger("last"), 42);
}

TEST_F(UserDefaultsTest, ValuesSurviveARestart) {
    auto& defaults = UserDefaults::standard();
    const sys::Dictionary size{
        {"width", 768}, {"height", 1024}, {"name", "Custom"}, {"Lanscape", false}};
    ASSERT_TRUE(defaults.setInteger(7, "AppOpenCount"));
    ASSERT_TRUE(defaults.setInteger64(int64_t{1} << 40, "big"));
    ASSERT_TRUE(defaults.setFloat(0.25f, "float"));
    ASSERT_TRUE(defaults.setDouble(0.1, "double"));
    ASSERT_TRUE(defaults.setBool(true, "RememberColor"));
    ASSERT_TRUE(defaults.setString("Untitled <1> & co", "kLastOpenDocumentName"));
    ASSERT_TRUE(defaults.setData({0, 255, 10}, "data"));
    ASSERT_TRUE(defaults.setArray({size}, "CustomPaintingSizes"));
    ASSERT_TRUE(defaults.setDictionary(size, "LastOpenPaintingSize"));
    ASSERT_TRUE(defaults.setObject("gone", "removed"));
    ASSERT_TRUE(defaults.removeObjectForKey("removed"));
    // Without a loop turn or synchronize nothing is written yet; restart ends the instance, and
    // that writes the file.
    EXPECT_FALSE(fs::exists(file())) << "written when this run ends";

    auto& again = restart();
    EXPECT_NE(&again, &defaults);
    // Registered defaults only fill gaps: the stored 7 wins, while "removed", which is absent from
    // the file, reads the registered string.
    again.registerDefaults({{"AppOpenCount", 0}, {"removed", "registered"}});
    EXPECT_EQ(again.integerForKey("AppOpenCount"), 7);
    EXPECT_EQ(again.integer64ForKey("big"), int64_t{1} << 40);
    EXPECT_EQ(again.floatForKey("float"), 0.25f);
    EXPECT_EQ(again.doubleForKey("double"), 0.1);
    EXPECT_TRUE(again.boolForKey("RememberColor"));
    EXPECT_EQ(again.stringForKey("kLastOpenDocumentName"), "Untitled <1> & co");
    EXPECT_EQ(again.dataForKey("data"), (sys::Data{0, 255, 10}));
    EXPECT_EQ(again.arrayForKey("CustomPaintingSizes"), (sys::Array{size}));
    EXPECT_EQ(again.dictionaryForKey("LastOpenPaintingSize"), size);
    // The dictionary's key order survives the round trip, not only its contents.
    EXPECT_EQ(again.dictionaryForKey("LastOpenPaintingSize")->keys(), size.keys());
    EXPECT_EQ(again.stringForKey("removed"), "registered");
    // stringForKey does not turn a stored integer into a string.
    EXPECT_EQ(again.stringForKey("AppOpenCount"), std::nullopt);
}

TEST_F(UserDefaultsTest, WritesLeaveNoTemporaryFiles) {
    auto& defaults = UserDefaults::standard();
    for (int i = 0; i < 5; ++i) {
        defaults.setInteger(i, "counter");
        ASSERT_TRUE(defaults.synchronize());
    }
    int files = 0;
    // After five writes only the settings file itself may remain; any other name starting with
    // Preferences counts against it.
    for (const auto& entry : fs::directory_iterator(sys::Paths::home()))
        files += entry.path().filename().string().starts_with("Preferences");
    EXPECT_EQ(files, 1);
}

TEST_F(UserDefaultsTest, DamagedFileIsSetAside) {
    // The cases are an unclosed plist, a plist whose top level is an array rather than a
    // dictionary, and bytes that are not XML. The last uses an explicit length of 9 because it
    // begins with a NUL, where the C-string constructor would stop.
    for (const std::string& damaged :
         {std::string("<?xml version=\"1.0\"?><plist><dict><key>a</key>"),
          std::string("<plist version=\"1.0\"><array/></plist>"),
          std::string("\x00\x01garbage", 9)}) {
        // SetUp runs again for each case, replacing the instance and clearing the files.
        SetUp();
        writeFile(damaged);
        auto& defaults = UserDefaults::standard();
        defaults.registerDefaults({{"ImageResolution", 1024}});
        EXPECT_EQ(defaults.integerForKey("ImageResolution"), 1024);

        const auto aside = setAside();
        ASSERT_EQ(aside.size(), 1u);
        // The set-aside copy holds the damaged bytes unchanged.
        EXPECT_EQ(*sys::FileIO::read(aside.front()), damaged) << "kept, not deleted";
        EXPECT_FALSE(fs::exists(file()));
        EXPECT_EQ(defaults.damagedFileSetAside(), aside.front()) << "for the window to tell";

        // The next write starts a sound file that a restart reads.
        ASSERT_TRUE(defaults.setInteger(2048, "ImageResolution"));
        ASSERT_TRUE(defaults.synchronize());
        EXPECT_TRUE(fs::exists(file()));
        EXPECT_EQ(restart().integerForKey("ImageResolution"), 2048);
        // A new instance that read a sound file reports no set-aside file.
        EXPECT_EQ(UserDefaults::standard().damagedFileSetAside(), std::nullopt);
    }
}

// Settings no run of ours could have written: each costs no more than a
// damaged file (before, a 200 MB string took minutes and a FIFO hung the
// start for good). The defaults are used and the file is kept aside.
TEST_F(UserDefaultsTest, SettingsPastTheLimitsAreSetAsideUnread) {
    const std::string head = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)";
    const std::string tail = "</dict></plist>";
    std::string manyKeys = head;
    // The loop runs kMostEntries + 1 times, one key past the limit.
    for (size_t i = 0; i <= sys::SettingsLimits::kMostEntries; ++i)
        manyKeys += "<key>k" + std::to_string(i) + "</key><true/>";
    manyKeys += tail;
    struct Case {
        const char* label;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"larger than the file limit",
         [&] { writeFile(head + std::string(sys::SettingsLimits::kMostFileBytes, ' ') + tail); }},
        {"a string past the limit",
         [&] {
             // The string value is one character past kLongestString.
             writeFile(head + "<key>name</key><string>" +
                       std::string(sys::SettingsLimits::kLongestString + 1, 'x') + "</string>" +
                       tail);
         }},
        {"a key past the limit",
         [&] {
             // The same length as the string case, used here as a key.
             writeFile(head + "<key>" + std::string(sys::SettingsLimits::kLongestString + 1, 'k') +
                       "</key><true/>" + tail);
         }},
        {"too many keys", [&] { writeFile(manyKeys); }},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0); }},
        {"a link to a device", [&] { fs::create_symlink("/dev/zero", file()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SetUp();
        c.make();
        auto& defaults = UserDefaults::standard();
        defaults.registerDefaults({{"ImageResolution", 1024}});
        EXPECT_EQ(defaults.integerForKey("ImageResolution"), 1024);
        EXPECT_EQ(setAside().size(), 1u) << "kept, not deleted";
        // symlink_status looks at the name itself, so in the link case the check sees that the
        // link is gone rather than following it to the device.
        EXPECT_FALSE(fs::exists(fs::symlink_status(file())));
        ASSERT_TRUE(defaults.setInteger(2048, "ImageResolution"));
        ASSERT_TRUE(defaults.synchronize());
        EXPECT_EQ(restart().integerForKey("ImageResolution"), 2048);
    }
    // Clears the files left by the last case, including its set-aside copy.
    SetUp();
}

TEST_F(UserDefaultsTest, SecondDamagedFileGetsItsOwnName) {
    // The damaged file is read in one run, then another in the next; the second gets its own name,
    // so both copies remain.
    writeFile("broken one");
    (void)UserDefaults::standard().objectForKey("x");
    writeFile("broken two");
    (void)restart().objectForKey("x");
    EXPECT_EQ(setAside().size(), 2u);
}

TEST_F(UserDefaultsTest, ValuesAPropertyListCannotHoldAreRefused) {
    auto& defaults = UserDefaults::standard();
    ASSERT_TRUE(defaults.setInteger(1, "kept"));
    // A point is not a property-list value, and an array holding null is refused whole. Neither is
    // stored, and the later write produces a file that reads back without being set aside.
    EXPECT_FALSE(defaults.setObject(Value(sys::Point{1, 2}), "point"));
    EXPECT_FALSE(defaults.setArray({Value()}, "with null"));
    EXPECT_TRUE(defaults.objectForKey("point").isNull());
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(restart().integerForKey("kept"), 1);
    EXPECT_TRUE(setAside().empty());
}

} // namespace

TEST_F(UserDefaultsTest, AnUnreadableFileIsNeverReplaced) {
    // Skipped for root, whose reads permissions do not stop, so the file would not be unreadable.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    writeFile(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>kept</key><integer>7</integer></dict></plist>)");
    // With no permissions the file exists but cannot be read, and restart must not treat it as
    // damaged.
    fs::permissions(file(), fs::perms::none);
    auto& defaults = restart();
    // setInteger returns false because the change cannot be saved, yet memory still takes it.
    EXPECT_FALSE(defaults.setInteger(1, "other"));
    EXPECT_EQ(defaults.integerForKey("other"), 1) << "the change holds for this run";
    // synchronize fails rather than write over the file it could not read.
    EXPECT_FALSE(defaults.synchronize());
    // Restoring owner access lets a restart read the original 7.
    fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(restart().integerForKey("kept"), 7) << "what was saved is still there";
}
