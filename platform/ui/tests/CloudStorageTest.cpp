/*
 * Drives a CloudClient against a CloudSession whose account lives in a local folder, covering
 * sign-in, path confinement, listings, folder creation, thumbnails and copies in both directions.
 * Requests go to the client, and each result comes back on a later turn of the main loop through
 * the Reports delegate. Reports turns the result into a text line, and answers() collects those
 * lines once the loop is idle. Signing in hands a callback URL back through the application
 * delegate to the shared session, so the fixture installs SignInDelegate and makes the test's
 * session the shared one before any linking. Every failure carries its code and the remote path in
 * its userInfo.
 */
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/tests/PngBuilder.h"
#include "platform/sys/FileIO.h"
#include "platform/sys/RunLoop.h"
#include "platform/sys/testing/PeakResident.h"
#include "platform/ui/Application.h"
#include "platform/ui/CloudClient.h"
#include "platform/ui/CloudSession.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ui {
namespace {

namespace fs = std::filesystem;

// Hands incoming URLs to the session, as the older application does.
class SignInDelegate : public ApplicationDelegate {
public:
    // Keeps each URL handed to the application, so a test can see the callback and replay it.
    std::vector<std::string> urls;
    bool openURL(Application&, const std::string& url, const std::string&,
                 const sys::Value&) override {
        urls.push_back(url);
        return CloudSession::sharedSession()->handleOpenURL(url);
    }
};

// Turns every client callback into one line of text, and keeps the last listing and every error
// for closer checks.
class Reports : public CloudClientDelegate {
public:
    std::vector<std::string> lines;
    std::optional<CloudMetadata> listing;
    std::vector<sys::Error> errors;
    void cloudClientLoadedMetadata(CloudClient&, const CloudMetadata& entry) override {
        lines.push_back("listed " + entry.path);
        listing = entry;
    }
    void cloudClientLoadMetadataFailedWithError(CloudClient&, const sys::Error& e) override {
        failed("list", e);
    }
    void cloudClientCreatedFolder(CloudClient&, const CloudMetadata& entry) override {
        lines.push_back("created " + entry.path);
    }
    void cloudClientCreateFolderFailedWithError(CloudClient&, const sys::Error& e) override {
        failed("create", e);
    }
    void cloudClientLoadedThumbnail(CloudClient&, const std::string& path) override {
        lines.push_back("thumbnail " + fs::path(path).filename().string());
    }
    void cloudClientLoadThumbnailFailedWithError(CloudClient&, const sys::Error& e) override {
        failed("thumbnail", e);
    }
    void cloudClientUploadProgress(CloudClient&, float progress, const std::string& to,
                                   const std::string&) override {
        // Progress is printed as a whole percentage, so 0.25 becomes "up 25".
        lines.push_back("up " + std::to_string(int(progress * 100)) + " " + to);
    }
    void cloudClientUploadedFile(CloudClient&, const std::string& to, const std::string& from,
                                 const CloudMetadata&) override {
        lines.push_back("uploaded " + to + " from " + fs::path(from).filename().string());
    }
    void cloudClientUploadFileFailedWithError(CloudClient&, const sys::Error& e) override {
        failed("upload", e);
    }
    void cloudClientLoadProgress(CloudClient&, float progress, const std::string&) override {
        lines.push_back("down " + std::to_string(int(progress * 100)));
    }
    void cloudClientLoadedFile(CloudClient&, const std::string& to) override {
        lines.push_back("loaded " + fs::path(to).filename().string());
    }
    void cloudClientLoadedFileInPlace(CloudClient&, const std::string& to,
                                      const fs::path& file) override {
        // Gives the path relative to the account folder, which shows which of the account's own
        // files was read.
        lines.push_back("loaded " + fs::path(to).filename().string() + " in place at " +
                        fs::relative(file, CloudSession::accountFolder()).string());
    }
    void cloudClientLoadFileFailedWithError(CloudClient&, const sys::Error& e) override {
        failed("load", e);
    }

private:
    void failed(const std::string& what, const sys::Error& e) {
        errors.push_back(e);
        // Every failure is expected to carry a path in userInfo; at() throws if the key is
        // missing.
        lines.push_back(what + " failed " + std::to_string(e.code) + " " + e.userInfo.at("path"));
    }
};

class CloudStorageTest : public testing::LoopFixture {
protected:
    void SetUp() override {
        LoopFixture::SetUp();
        // Clears the account folder so that no files from earlier tests remain.
        fs::remove_all(CloudSession::accountFolder());
        Application::shared().reset();
        app = std::make_shared<SignInDelegate>();
        Application::shared().setDelegate(app);
        // This session must be the shared one, because SignInDelegate forwards callbacks to the
        // shared session.
        session = std::make_shared<CloudSession>("key1", "secret");
        CloudSession::setSharedSession(session);
        client = std::make_shared<CloudClient>(session);
        reports = std::make_shared<Reports>();
        client->setDelegate(reports);
    }
    void TearDown() override {
        // Dropping the shared session keeps it from outliving the fixture.
        CloudSession::setSharedSession(nullptr);
        Application::shared().reset();
        LoopFixture::TearDown();
    }
    void link() {
        // The sign-in callback arrives on a later turn, so the loop runs until idle before the
        // link is checked.
        session->linkFromController(nullptr);
        sys::RunLoop::main().runUntilIdle();
        ASSERT_TRUE(session->isLinked());
    }
    // Nothing arrives in the same turn; everything by the end of the loop.
    std::vector<std::string> answers() {
        // A line that is already present either came synchronously or was left unread by an
        // earlier step, and either way the check fails.
        EXPECT_TRUE(reports->lines.empty()) << "an answer came in the same turn";
        sys::RunLoop::main().runUntilIdle();
        auto lines = reports->lines;
        // Clearing means each call returns only the answers to requests made since the previous
        // call.
        reports->lines.clear();
        return lines;
    }
    static void writePicture(const fs::path& file, int w, int h) {
        auto png = gfx::Image::create(gfx::Bitmap(w, h, gfx::PixelFormat::RGBA8))->encodePNG();
        fs::create_directories(file.parent_path());
        // writeAtomically's result is false when the write succeeds, so ASSERT_FALSE checks the
        // write.
        ASSERT_FALSE(sys::FileIO::writeAtomically(
            file, std::string_view(reinterpret_cast<const char*>(png->data()), png->size())));
    }

    std::shared_ptr<SignInDelegate> app;
    std::shared_ptr<CloudSession> session;
    std::shared_ptr<CloudClient> client;
    std::shared_ptr<Reports> reports;
};

TEST_F(CloudStorageTest, SigningInLinksOnlyThroughTheCallbackThisSessionIssued) {
    EXPECT_FALSE(session->isLinked());
    client->loadMetadata("/");
    // Before linking, every request fails with 401.
    EXPECT_EQ(answers(), std::vector<std::string>{"list failed 401 /"});

    EXPECT_FALSE(session->handleOpenURL("file:///tmp/A.daubery")) << "not a callback";
    // A well-formed callback carrying a state this session never issued is still consumed,
    // returning true, but it links nothing.
    EXPECT_TRUE(session->handleOpenURL("db-key1://1/connect?state=forged"));
    EXPECT_FALSE(session->isLinked()) << "a callback nobody asked for links nothing";

    // The refusal applies to the next sign-in only; its callback still comes through the
    // application delegate on a later turn.
    session->setRefusesNextSignIn(true);
    session->linkFromController(nullptr);
    EXPECT_TRUE(app->urls.empty()) << "the callback comes on a later turn";
    sys::RunLoop::main().runUntilIdle();
    ASSERT_EQ(app->urls.size(), 1u);
    EXPECT_TRUE(app->urls[0].starts_with("db-key1://1/connect?state="));
    EXPECT_FALSE(session->isLinked()) << "a refused sign-in";

    link();
    // A new session with the same key and a different secret is already linked.
    EXPECT_TRUE(CloudSession(std::string("key1"), "other").isLinked()) << "the link is kept";
    session->unlinkAll();
    EXPECT_FALSE(session->isLinked());
    // Replaying the used callback is accepted as a callback but does not link again.
    EXPECT_TRUE(session->handleOpenURL(app->urls.back()));
    EXPECT_FALSE(session->isLinked()) << "a callback is good for one sign-in";
}

TEST_F(CloudStorageTest, RemotePathsNeverLeaveTheAccountFolder) {
    const fs::path root = CloudSession::accountFolder();
    // Remote paths map under the account folder, and the root maps to the folder itself.
    EXPECT_EQ(CloudSession::localPath("/Daubery/A.png"), root / "Daubery" / "A.png");
    EXPECT_EQ(CloudSession::localPath("/"), root);
    // Refused: no leading slash, an empty path, any .. or . component, and the root-level name
    // .linked.
    for (const char* bad : {"Daubery", "", "/../x", "/a/../../b", "/.linked", "/a/./b"})
        EXPECT_FALSE(CloudSession::localPath(bad)) << bad;
    // The explicit length keeps the embedded NUL in the string, and such a path is refused.
    EXPECT_FALSE(CloudSession::localPath(std::string("/a\0b", 4)));
    // A link inside the account folder that leads outside it makes any path through it refused.
    fs::create_directory_symlink(fs::temp_directory_path(), root / "out");
    EXPECT_FALSE(CloudSession::localPath("/out/secret")) << "a link leading outside";
}

TEST_F(CloudStorageTest, ListingsFoldersAndThumbnails) {
    link();
    client->loadMetadata("/Daubery");
    // A missing folder gives 404, and creating a folder that already exists gives 403.
    EXPECT_EQ(answers(), std::vector<std::string>{"list failed 404 /Daubery"});
    client->createFolder("/Daubery");
    EXPECT_EQ(answers(), std::vector<std::string>{"created /Daubery"});
    client->createFolder("/Daubery");
    EXPECT_EQ(answers(), std::vector<std::string>{"create failed 403 /Daubery"});

    const fs::path folder = CloudSession::accountFolder() / "Daubery";
    // The folder gets a 1280 by 320 picture with an upper-case extension, a text file, a dot file
    // and a subfolder.
    writePicture(folder / "X.PNG", 1280, 320);
    ASSERT_FALSE(sys::FileIO::writeAtomically(folder / "notes.txt", "text"));
    ASSERT_FALSE(sys::FileIO::writeAtomically(folder / ".hidden", "x"));
    fs::create_directory(folder / "Sub");
    client->loadMetadata("/Daubery");
    EXPECT_EQ(answers(), std::vector<std::string>{"listed /Daubery"});
    ASSERT_TRUE(reports->listing);
    const auto& contents = reports->listing->contents;
    // The dot file is left out. The other three come in byte order of their names, capitals before
    // lower case: Sub, X.PNG, notes.txt.
    ASSERT_EQ(contents.size(), 3u);
    EXPECT_EQ(contents[0].path, "/Daubery/Sub");
    EXPECT_TRUE(contents[0].isDirectory);
    EXPECT_EQ(contents[1].filename(), "X.PNG");
    // Only the picture has a thumbnail, even with its upper-case extension.
    EXPECT_TRUE(contents[1].thumbnailExists);
    // A real modification time, not zero.
    EXPECT_GT(contents[1].lastModifiedDate, 1.6e9);
    EXPECT_FALSE(contents[2].thumbnailExists) << contents[2].path;

    const fs::path cache = fs::path(CloudSession::accountFolder()).parent_path() / "X-thumb.png";
    // The injected failure affects one request only: the first load fails with 503 and names the
    // destination, and the second load succeeds.
    session->injectFailure("/Daubery/X.PNG", 503);
    client->loadThumbnail("/Daubery/X.PNG", "large", cache.string());
    EXPECT_EQ(answers(), std::vector<std::string>{"thumbnail failed 503 /Daubery/X.PNG"});
    EXPECT_EQ(reports->errors.back().userInfo.at("destinationPath"), cache.string());
    client->loadThumbnail("/Daubery/X.PNG", "large", cache.string());
    EXPECT_EQ(answers(), std::vector<std::string>{"thumbnail X-thumb.png"});
    auto thumbnail = gfx::Image::decodeFile(cache);
    ASSERT_TRUE(thumbnail);
    // The aspect ratio is kept within 640 by 480: 1280 by 320 halves to 640 by 160.
    EXPECT_EQ((*thumbnail)->pixelWidth(), 640);
    EXPECT_EQ((*thumbnail)->pixelHeight(), 160);
    client->loadThumbnail("/Daubery/notes.txt", "large", cache.string());
    // A file that is not a picture gives 415.
    EXPECT_EQ(answers(), std::vector<std::string>{"thumbnail failed 415 /Daubery/notes.txt"});
}

// A picture far larger than any thumbnail is shrunk into the box as it is
// read: its full size (235 MiB here) is never held.
TEST_F(CloudStorageTest, AHugePictureIsShrunkToItsThumbnailAsItIsRead) {
    link();
    client->createFolder("/Daubery");
    EXPECT_EQ(answers(), std::vector<std::string>{"created /Daubery"});
    const fs::path folder = CloudSession::accountFolder() / "Daubery";
    // At four bytes a pixel, 6400 * 9600 * 4 = 245,760,000 bytes, which is about 235 MiB.
    const auto png = gfx::testing::buildClearPng(6400, 9600);
    ASSERT_FALSE(sys::FileIO::writeAtomically(
        folder / "Huge.png",
        std::string_view(reinterpret_cast<const char*>(png.data()), png.size())));
    const fs::path cache = fs::path(CloudSession::accountFolder()).parent_path() / "Huge-thumb.png";
    const double before = sys::testing::peakResidentBytes(true);
    // Where no peak figure is available a negative value comes back, and the test is skipped.
    if (before < 0) GTEST_SKIP() << "no peak resident figure here";
    client->loadThumbnail("/Daubery/Huge.png", "large", cache.string());
    const double growth = sys::testing::peakResidentBytes() - before;
    EXPECT_EQ(answers(), std::vector<std::string>{"thumbnail Huge-thumb.png"});
    // The limit of 64 MiB is far below the picture's full decoded size.
    EXPECT_LT(growth, 64.0 * (1 << 20)) << "the peak grew by " << growth / (1 << 20) << " MiB";
    auto thumbnail = gfx::Image::decodeFile(cache);
    ASSERT_TRUE(thumbnail);
    // 6400 by 9600 scaled by 0.05 gives 320 by 480, the same 640 by 480 fit as before.
    EXPECT_EQ((*thumbnail)->pixelWidth(), 320);
    EXPECT_EQ((*thumbnail)->pixelHeight(), 480);
}

TEST_F(CloudStorageTest, CopiesGoInStepsAndAnUploadMakesItsFolder) {
    link();
    const fs::path local = CloudSession::accountFolder().parent_path() / "A.psd";
    ASSERT_FALSE(sys::FileIO::writeAtomically(local, "layers"));
    // The destination folder does not exist yet; the upload creates it.
    client->uploadFile("A.psd", "/Daubery", std::nullopt, local.string());
    // Progress comes in four quarter steps, then the final report.
    EXPECT_EQ(answers(), (std::vector<std::string>{"up 25 /Daubery/A.psd", "up 50 /Daubery/A.psd",
                                                   "up 75 /Daubery/A.psd", "up 100 /Daubery/A.psd",
                                                   "uploaded /Daubery/A.psd from A.psd"}));
    EXPECT_EQ(sys::FileIO::read(CloudSession::accountFolder() / "Daubery" / "A.psd").value(),
              "layers");

    const fs::path downloads = CloudSession::accountFolder().parent_path() / "Downloads";
    fs::create_directories(downloads);
    client->loadFile("/Daubery/A.psd", (downloads / "A.psd").string());
    EXPECT_EQ(answers(), (std::vector<std::string>{"down 25", "down 50", "down 75", "down 100",
                                                   "loaded A.psd"}));
    EXPECT_EQ(sys::FileIO::read(downloads / "A.psd").value(), "layers");

    // Only to be read: the account's own file, and nothing written.
    client->loadFileInPlace("/Daubery/A.psd", (downloads / "B.psd").string());
    EXPECT_EQ(answers(), (std::vector<std::string>{"down 25", "down 50", "down 75", "down 100",
                                                   "loaded B.psd in place at Daubery/A.psd"}));
    // Nothing is written at the destination path.
    EXPECT_FALSE(fs::exists(downloads / "B.psd"));
    client->loadFileInPlace("/Daubery/None.png", (downloads / "None.png").string());
    // A missing file fails with 404 when loading in place too.
    EXPECT_EQ(answers(), std::vector<std::string>{"load failed 404 /Daubery/None.png"});

    client->loadFile("/Daubery/None.png", (downloads / "None.png").string());
    EXPECT_EQ(answers(), std::vector<std::string>{"load failed 404 /Daubery/None.png"});
    // Load failures name the destination, while upload failures name the source.
    EXPECT_EQ(reports->errors.back().userInfo.at("destinationPath"),
              (downloads / "None.png").string());
    client->uploadFile("../A.psd", "/Daubery", std::nullopt, local.string());
    // A file name containing .. is refused with 400, and nothing lands in the account root.
    EXPECT_EQ(answers(), std::vector<std::string>{"upload failed 400 /Daubery/../A.psd"});
    EXPECT_EQ(reports->errors.back().userInfo.at("sourcePath"), local.string());
    EXPECT_FALSE(fs::exists(CloudSession::accountFolder() / "A.psd"));
}

} // namespace
} // namespace ui
