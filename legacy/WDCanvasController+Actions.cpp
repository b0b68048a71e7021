// The editing actions of the older painting screen: layer operations as
// change records, pasting, undo and redo with the name of the step shown
// over the canvas, the gear menu and sheet, and menu validation.

#include "base/ProgressHUD.h"
#include "brush/WDActiveState.h"
#include "canvas/WDCanvas.h"
#include "document/ChangeDocument.h"
#include "document/WDDocument.h"
#include "document/WDFillColor.h"
#include "document/WDModifyLayer.h"
#include "document/WDRedoChange.h"
#include "document/WDUndoChange.h"
#include "engine/TextureSize.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "legacy/WDCanvasController.h"
#include "legacy/widgets/WDMenu.h"
#include "platform/sys/Localized.h"
#include "platform/sys/MainQueue.h"
#include "platform/sys/UndoManager.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Clipboard.h"

namespace {

// The operations of the layer modification record.
enum LayerOperation : int32_t { Clear = 1, Desaturate = 2, Invert = 3, FlipH = 4, FlipV = 5 };

// Why the clipboard gave no picture, in the person's words.
const char* pasteTroubleText(const sys::Error& error) {
    // Only errors from the clipboard's own domain get a specific text; any other error, or an
    // unknown code, falls through to the general one below. showPictureFailure localizes these
    // texts.
    if (error.domain == ui::Clipboard::kErrorDomain) {
        switch (error.code) {
        case ui::Clipboard::NoPicture:
            return "There is no picture on the clipboard any more.";
        case ui::Clipboard::NoAnswer:
            return "The program that copied the picture did not hand it over.";
        case ui::Clipboard::TooLarge:
            return "The picture on the clipboard is too large to paste.";
        case ui::Clipboard::CutShort:
            return "The program that copied the picture stopped handing it over.";
        default:
            break;
        }
    }
    return "The picture on the clipboard could not be read.";
}

} // namespace

// Every layer operation becomes a WDModifyLayer change record sent through changeDocument. With no
// painting or no active layer, nothing happens and no record is made.
void WDCanvasController::changeActiveLayer(int32_t operation) {
    const auto current = painting();
    const auto layer = current ? current->activeLayer() : nullptr;
    if (!layer) return;
    changeDocument(*current, WDModifyLayer::modifyLayer(layer, operation));
}

void WDCanvasController::clearLayer() { changeActiveLayer(Clear); }
void WDCanvasController::desaturateLayer() { changeActiveLayer(Desaturate); }
void WDCanvasController::invertLayer() { changeActiveLayer(Invert); }
void WDCanvasController::flipHorizontally() { changeActiveLayer(FlipH); }
void WDCanvasController::flipVertically() { changeActiveLayer(FlipV); }

void WDCanvasController::fillLayer() {
    const auto current = painting();
    const auto layer = current ? current->activeLayer() : nullptr;
    if (!layer) return;
    // The fill uses the paint colour the active state holds at the moment of the call.
    changeDocument(*current,
                   WDFillColor::fillColor(WDActiveState::sharedInstance().paintColor(), layer));
}

void WDCanvasController::transformLayer() {
    // Only starts the canvas's transformation; no change record is made here.
    if (canvas_) canvas_->beginLayerTransformation();
}

void WDCanvasController::duplicateLayer() {
    // Duplication goes straight to the painting, not through changeDocument.
    if (auto current = painting()) current->duplicateActiveLayer();
}

// Pasting needs both editing mode and a picture on the clipboard.
bool WDCanvasController::canPasteImage() const { return isEditing() && ui::Clipboard::hasImage(); }

void WDCanvasController::pasteImage() {
    // The same guards are checked again in placeClipboardImage, because the state may change
    // before the queued block runs.
    if (!canvas_ || refusesPhotoForHiddenLayer()) return;
    // The panel is drawn at the end of this turn, before the read starts:
    // a large picture takes a while to read, and the screen shows that it
    // is working meanwhile.
    const auto root = ui::ViewController::view();
    // The panel is held weakly, so the block does not keep it alive. With no root view, no panel
    // is shown.
    const std::weak_ptr<ProgressHUD> panel =
        root ? ProgressHUD::showHUDAddedTo(root, false) : nullptr;
    sys::Queue::main().async([weak = weakSelf(), panel] {
        if (auto strong = weak.lock()) strong->placeClipboardImage();
        // The panel is hidden even if the controller was gone and nothing was read.
        if (auto shown = panel.lock()) shown->hide(true);
    });
}

void WDCanvasController::placeClipboardImage() {
    if (!canvas_ || refusesPhotoForHiddenLayer()) return;
    // Shrunk as it is read to the side a placed picture keeps (a texture's
    // largest): a huge picture is never held at its full size.
    const int side = int(maxTextureSide());
    // Both pixel limits take the same largest texture side.
    const auto image = ui::Clipboard::readImage(gfx::PixelSize{side, side});
    // A failed read shows the reason from pasteTroubleText.
    if (!image) {
        showPictureFailure("Cannot Paste Image", pasteTroubleText(image.error()));
        return;
    }
    // A picture without pixels is nothing to place.
    if (!*image || (*image)->pixelWidth() == 0 || (*image)->pixelHeight() == 0) return;
    // A failed placement gets its own alert, with the same title.
    if (!canvas_->beginPhotoPlacement(*image))
        showPictureFailure("Cannot Paste Image", "The picture could not be placed.");
}

void WDCanvasController::showPictureFailure(const char* title, const std::string& message) {
    // Title and message both go through localization, and the alert has a single OK button.
    ui::AlertView::create(sys::localized(title), sys::localized(message), {}, sys::localized("OK"),
                          {})
        ->show();
}

void WDCanvasController::undo() {
    const auto current = painting();
    // Without a step to undo, no undo record is sent.
    if (!current || !current->undoManager() || !current->undoManager()->canUndo()) return;
    changeDocument(*current, WDUndoChange::undoChange());
}

void WDCanvasController::redo() {
    const auto current = painting();
    // The same guard as undo, with canRedo.
    if (!current || !current->undoManager() || !current->undoManager()->canRedo()) return;
    changeDocument(*current, WDRedoChange::redoChange());
}

void WDCanvasController::willUndo() {
    const auto current = painting();
    if (!current || !current->undoManager()) return;
    const std::string name = current->undoManager()->undoActionName();
    // An empty step name shows nothing over the canvas.
    if (!name.empty()) actionNameView().setUndoActionName(name);
}

void WDCanvasController::willRedo() {
    const auto current = painting();
    if (!current || !current->undoManager()) return;
    const std::string name = current->undoManager()->redoActionName();
    // As in willUndo, an empty redo name shows nothing.
    if (!name.empty()) actionNameView().setRedoActionName(name);
}

WDActionNameView& WDCanvasController::actionNameView() {
    // The view is made on first use, centred in the root view, with the controller as its delegate
    // so that fadingOutActionNameView can drop it.
    if (!actionNameView_) {
        const auto& root = ui::ViewController::view();
        actionNameView_ = WDActionNameView::create({{0, 0}, kActionNameSize});
        root->addSubview(actionNameView_);
        actionNameView_->setCenter(root->bounds().center());
        actionNameView_->setDelegate(std::weak_ptr<WDActionNameViewDelegate>(self()));
    }
    return *actionNameView_;
}

void WDCanvasController::fadingOutActionNameView(WDActionNameView& view) {
    // Only the current view clears the pointer; an older view fading out after a newer one was
    // made leaves the newer one in place.
    if (&view == actionNameView_.get()) actionNameView_.reset();
}

void WDCanvasController::layerVisibilityChanged() {
    // Redraws the canvas and re-enables items, since the active layer's visibility affects which
    // edits apply.
    if (canvas_) canvas_->drawView();
    enableItems();
}

// ---- Menus ----

std::shared_ptr<WDMenuItem> WDCanvasController::menuRow(const char* title, MenuAction tag,
                                                        void (WDCanvasController::*method)()) {
    const auto weak = weakSelf();
    // The item holds the controller weakly, so a late tap after the controller is gone does
    // nothing.
    auto item = WDMenuItem::itemWithTitle(sys::localized(title),
                                          [weak, method](WDMenuItem&, const ui::Event*) {
                                              if (auto strong = weak.lock()) ((*strong).*method)();
                                          });
    // validateMenuItem reads this tag to decide whether the row is enabled.
    item->setTag(tag);
    return item;
}

std::vector<std::shared_ptr<WDMenuItem>> WDCanvasController::gearMenuRows() {
    auto row = [this](const char* title, MenuAction tag, void (WDCanvasController::*method)()) {
        return menuRow(title, tag, method);
    };
    auto separator = [] { return WDMenuItem::separatorItem(); };
    // The separators split the rows into groups: whole-layer edits, colour edits, colour dialogs,
    // geometry, and pasting.
    return {row("Clear Layer", ClearLayerAction, &WDCanvasController::clearLayer),
            row("Fill Layer", FillLayerAction, &WDCanvasController::fillLayer),
            separator(),
            row("Desaturate", DesaturateLayerAction, &WDCanvasController::desaturateLayer),
            row("Invert Color", InvertLayerAction, &WDCanvasController::invertLayer),
            separator(),
            row("Color Balance…", ColorBalanceAction, &WDCanvasController::showColorBalance),
            row("Hue and Saturation…", HueAndSaturationAction,
                &WDCanvasController::showHueAndSaturation),
            separator(),
            row("Flip Horizontally", FlipHorizontallyAction, &WDCanvasController::flipHorizontally),
            row("Flip Vertically", FlipVerticallyAction, &WDCanvasController::flipVertically),
            row("Transform", TransformLayerAction, &WDCanvasController::transformLayer),
            separator(),
            row("Paste Image", PasteImageAction, &WDCanvasController::pasteImage)};
}

void WDCanvasController::showGearSheet() {
    std::vector<SheetRow> rows;
    const auto current = painting();
    // Placing and pasting add a layer, so they are offered only while the painting can take one.
    // Paste also needs a picture on the clipboard.
    if (current && current->canAddLayer()) {
        rows.emplace_back(sys::localized("Place Photo"),
                          [](WDCanvasController& s) { s.showPhotoBrowser(nullptr); });
        if (canPasteImage())
            rows.emplace_back(sys::localized("Paste Image"),
                              [](WDCanvasController& s) { s.pasteImage(); });
    }
    // The edit rows appear only when the active layer can be edited.
    if (activeLayerEditable()) {
        const std::pair<const char*, void (WDCanvasController::*)()> edits[] = {
            {"Clear Layer", &WDCanvasController::clearLayer},
            {"Fill Layer", &WDCanvasController::fillLayer},
            {"Desaturate", &WDCanvasController::desaturateLayer},
            {"Invert Color", &WDCanvasController::invertLayer},
            {"Transform Layer", &WDCanvasController::transformLayer},
        };
        for (const auto& [title, method] : edits)
            rows.emplace_back(sys::localized(title),
                              [method = method](WDCanvasController& s) { (s.*method)(); });
    }
    // gearSheet_ keeps the sheet that showSheet returns.
    gearSheet_ = showSheet(rows);
}

void WDCanvasController::validateVisibleMenuItems() {
    // With no menu open, there is nothing to validate. Separators are never enabled or disabled.
    if (!visibleMenu_) return;
    for (const auto& item : visibleMenu_->items())
        if (!item->isSeparator()) validateMenuItem(*item);
}

void WDCanvasController::validateMenuItem(WDMenuItem& item) {
    const auto current = painting();
    // Items whose tag is not listed below stay enabled.
    bool enabled = true;
    switch (item.tag()) {
    case EmailPNGAction:
    case EmailJPEGAction:
        enabled = ui::MailComposeViewController::canSendMail();
        break;
    case DuplicatePaintingAction:
        // Duplicating needs a document in its normal state.
        enabled = document_ && document_->documentState() == DocumentContainer::State::Normal;
        break;
    case PasteImageAction:
        enabled = canPasteImage();
        break;
    case DuplicateLayerAction:
        // Duplicating a layer needs room for one more layer.
        enabled = current && current->canAddLayer();
        break;
    case ClearLayerAction:
    case FillLayerAction:
    case InvertLayerAction:
    case DesaturateLayerAction:
    case FlipHorizontallyAction:
    case FlipVerticallyAction:
    case TransformLayerAction:
    case HueAndSaturationAction:
    case ColorBalanceAction:
        // All layer edits and colour dialogs need an editable active layer.
        enabled = activeLayerEditable();
        break;
    default:
        break;
    }
    item.setEnabled(enabled);
}
