// Sharing from the older painting screen: the photo album, the pasteboard,
// a duplicate in the library, a tweet and mail. They work on the painting
// the canvas shows, so they work during a replay too.

#include "canvas/WDCanvas.h"
#include "document/WDDocument.h"
#include "document/WDPaintingManager.h"
#include "engine/WDPainting.h"
#include "legacy/WDCanvasController.h"
#include "legacy/widgets/WDMenu.h"
#include "legacy/widgets/WDProgressView.h"
#include "platform/sys/Localized.h"
#include "platform/sys/MainQueue.h"
#include "platform/sys/Queue.h"
#include "platform/ui/Application.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/PercentEncoding.h"
#include "platform/ui/PhotoLibrary.h"
#include "platform/ui/ViewTransition.h"

namespace {

// The painting comes from the canvas rather than from the document, and a missing canvas yields
// null, so each caller can return early before any canvas exists.
std::shared_ptr<WDPainting> shownPainting(const std::shared_ptr<WDCanvas>& canvas) {
    return canvas ? canvas->painting() : nullptr;
}

// The extension of a picture of the media type ("png" for "image/png",
// "jpg" for "image/jpeg"), or none: the document types' own.
std::string extensionForMediaType(const std::string& mediaType) {
    // A non-image media type stops at the prefix check and gets no extension. For "image/jpeg",
    // the part after the prefix, "jpeg", is looked up as the path "picture.jpeg", and the
    // extension returned is the one the container gives for that type, not the text taken from the
    // media type. A type the container doesn't know also gives an empty result.
    constexpr std::string_view kImage = "image/";
    if (!mediaType.starts_with(kImage)) return {};
    const std::string type =
        DocumentContainer::typeForPath("picture." + mediaType.substr(kImage.size()));
    return type.empty() ? std::string() : DocumentContainer::extensionForType(type);
}

} // namespace

void WDCanvasController::addToPhotoAlbum() {
    const auto current = shownPainting(canvas_);
    if (!current) return;
    // A painting without an image saves nothing, and the result of the save is discarded, so a
    // failed save is not reported.
    if (const auto image = current->image()) (void)ui::PhotoLibrary::saveImage(*image);
}

void WDCanvasController::copyPainting() {
    if (const auto current = shownPainting(canvas_)) ui::Clipboard::setImage(current->image());
}

std::string WDCanvasController::tweetText() {
    // This is returned unencoded; tweetPainting percent-encodes it before it goes into the query
    // string.
    return sys::localized("Check out my Daubery #painting! @daubery");
}

void WDCanvasController::tweetPainting() {
    // No compose sheet here: the service's own page, with the text only.
    ui::Application::shared().openURL("https://twitter.com/intent/tweet?text=" +
                                      ui::percentEncode(tweetText()));
}

void WDCanvasController::emailPNG() {
    const auto current = shownPainting(canvas_);
    if (!current) return;
    // A painting that can't produce PNG data sends no mail and shows no message.
    if (auto data = current->PNGRepresentationForCurrentState()) emailPainting("image/png", *data);
}

void WDCanvasController::emailJPEG() {
    const auto current = shownPainting(canvas_);
    if (!current) return;
    if (auto data = current->JPEGRepresentationForCurrentState())
        emailPainting("image/jpeg", *data);
}

void WDCanvasController::emailPainting(const std::string& mimeType,
                                       const std::vector<uint8_t>& data) {
    // The compose sheet holds this screen only weakly as its delegate, so it doesn't keep the
    // screen alive; mailComposeControllerDidFinishWithResult closes the sheet.
    auto mail = std::make_shared<ui::MailComposeViewController>();
    mail->setMailComposeDelegate(std::weak_ptr<ui::MailComposeViewControllerDelegate>(self()));
    const std::string name = paintingName();
    mail->setSubject(sys::localized("Daubery Painting: ") + name);
    // A file on the desktop is known by its extension: the attachment is
    // named with its type's, as the browser's mail names them.
    const std::string extension = extensionForMediaType(mimeType);
    // If the media type is "image/png" and the name is "Sky", the attachment is "Sky.png" when the
    // container gives "png". An unknown type leaves it as "Sky".
    mail->addAttachmentData(data, mimeType, extension.empty() ? name : name + "." + extension);
    mail->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    presentViewController(mail, true);
}

void WDCanvasController::mailComposeControllerDidFinishWithResult(
    ui::MailComposeViewController& controller, ui::MailComposeResult /*result*/) {
    // The sheet is dismissed for every result, whether sent, saved, cancelled or failed, and no
    // result is reported to the user.
    controller.dismissViewControllerAnimated(true);
}

// Every row is listed no matter what state the screen is in. Each row pairs a title with a tag and
// the member function it calls. Separators split the rows into export, duplicate, tweet and mail
// groups.
std::vector<std::shared_ptr<WDMenuItem>> WDCanvasController::actionMenuRows() {
    auto row = [this](const char* title, MenuAction tag, void (WDCanvasController::*method)()) {
        return menuRow(title, tag, method);
    };
    auto separator = [] { return WDMenuItem::separatorItem(); };
    // No social compose service exists here, so there is no Facebook row.
    return {row("Add to Photos", AddToPhotoAlbumAction, &WDCanvasController::addToPhotoAlbum),
            row("Copy to Pasteboard", CopyPaintingAction, &WDCanvasController::copyPainting),
            separator(),
            row("Duplicate", DuplicatePaintingAction, &WDCanvasController::duplicatePainting),
            separator(),
            row("Tweet", TweetAction, &WDCanvasController::tweetPainting),
            separator(),
            row("Email JPEG", EmailJPEGAction, &WDCanvasController::emailJPEG),
            row("Email PNG", EmailPNGAction, &WDCanvasController::emailPNG)};
}

void WDCanvasController::showActionSheet() {
    // Unlike the menu rows, Duplicate and Email appear only while a document is shown, so not
    // during a bare replay. Email also needs the device to be able to send mail, and it always
    // sends PNG.
    std::vector<SheetRow> rows{
        {sys::localized("Add to Photos"), [](WDCanvasController& s) { s.addToPhotoAlbum(); }},
        {sys::localized("Copy to Pasteboard"), [](WDCanvasController& s) { s.copyPainting(); }}};
    if (document_)
        rows.emplace_back(sys::localized("Duplicate"),
                          [](WDCanvasController& s) { s.duplicatePainting(); });
    rows.emplace_back(sys::localized("Tweet"), [](WDCanvasController& s) { s.tweetPainting(); });
    if (document_ && ui::MailComposeViewController::canSendMail())
        rows.emplace_back(sys::localized("Email"), [](WDCanvasController& s) { s.emailPNG(); });
    // The sheet is kept in shareSheet_ once it is shown.
    shareSheet_ = showSheet(rows);
}

void WDCanvasController::failFlow(const std::string& name, const std::optional<sys::Error>& error) {
    // The indicator is hidden only if it was ever created. showOpenFailure turns interaction back
    // on and shows the alert whose dismissal pops this screen.
    if (progressIndicator_) progressIndicator_->setHidden(true);
    showOpenFailure(name, error);
}

// The steps run in order: close the original, duplicate it through the library, open the copy,
// then hand it to setDocument on the main queue. The indicator is set to 0.6 after the close and
// 0.9 after the open. Interaction stays off from start to end, and either the final step or
// failFlow turns it back on. If the screen is gone at any step, the flow stops without doing
// anything further.
void WDCanvasController::duplicatePainting() {
    const auto original = document_;
    if (!original) return;
    // This stops the original document's coding progress from moving the indicator while the flow
    // sets its own values. setDocument registers again for the copy.
    progressObservation_.reset();
    setUserInteractionEnabled(false);
    progressIndicator().resetProgress();
    progressIndicator().setHidden(false);
    const auto weak = weakSelf();
    // The original is captured strongly so it outlives its own close until the callback has read
    // its name.
    original->closeWithCompletionHandler([weak, original](bool closed) {
        auto strong = weak.lock();
        if (!strong) return;
        if (!closed) {
            strong->failFlow(original->displayName());
            return;
        }
        strong->progressIndicator().setProgress(0.6f);
        const auto copy = WDPaintingManager::sharedInstance().duplicatePainting(original);
        if (!copy) {
            strong->failFlow(original->displayName());
            return;
        }
        copy->openWithCompletionHandler([weak, copy](bool opened) {
            auto screen = weak.lock();
            if (!screen) return;
            if (!opened) {
                screen->failFlow(copy->displayName(), copy->lastError());
                return;
            }
            screen->progressIndicator().setProgress(0.9f);
            // The hand-over waits for the main queue. Only at that point does the screen change
            // document, re-enable input and hide the indicator.
            sys::Queue::main().async([weak, copy] {
                auto later = weak.lock();
                if (!later) return;
                later->setDocument(copy);
                later->setUserInteractionEnabled(true);
                if (later->progressIndicator_) later->progressIndicator_->setHidden(true);
            });
        });
    });
    // The painting turns away while the library makes the copy.
    if (canvas_) ui::transitionWithView(canvas_, kDuplicateCurlDuration, [] {});
}
