/*
 * Records a layer object. On replay it copies that layer's name, visibility, lock, alpha lock,
 * blend mode and opacity onto the painting's layer with the same UUID. applyToPaintingAnimated
 * stores the undoable flag because endAnimation receives none, and endAnimation reads it to decide
 * whether to silence undo registration.
 */
#include "document/WDUpdateLayer.h"

#include "document/ChangeRecordSupport.h"
#include "document/WDCoder.h"
#include "document/WDDecoder.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "platform/sys/UndoManager.h"

std::shared_ptr<WDUpdateLayer> WDUpdateLayer::updateLayer(std::shared_ptr<WDLayer> layer) {
    auto change = std::make_shared<WDUpdateLayer>();
    change->layer_ = std::move(layer);
    return change;
}

void WDUpdateLayer::encodeWithWDCoder(WDCoder& coder, bool deep) const {
    WDSimpleDocumentChange::encodeWithWDCoder(coder, deep);
    coder.encodeObject(layer_, "layer", false);
}

void WDUpdateLayer::updateWithWDDecoder(WDDecoder& decoder, bool deep) {
    WDSimpleDocumentChange::updateWithWDDecoder(decoder, deep);
    layer_ = decoder.decodeObjectForKey("layer").objectAs<WDLayer>();
}

std::string WDUpdateLayer::description() const {
    return WDSimpleDocumentChange::description() + " layer:" + (layer_ ? layer_->uuid() : "");
}

std::shared_ptr<WDLayer> WDUpdateLayer::target(const WDPainting& painting) const {
    // False keeps the lookup among layers, not areas.
    return layer_ ? changes::target(painting, layer_->uuid(), false) : nullptr;
}

bool WDUpdateLayer::applyToPaintingAnimated(WDPainting& painting, int32_t, int32_t, bool undoable) {
    undoable_ = undoable;
    return target(painting) != nullptr;
}

void WDUpdateLayer::endAnimation(WDPainting& painting) {
    const auto found = target(painting);
    if (!found || found == layer_) return;
    auto* manager = found->undoManager();
    // Registration is turned off only when a manager exists and this replay is not undoable;
    // otherwise each setter registers undo as usual.
    const bool silence = manager && !undoable_;
    if (silence) manager->disableUndoRegistration();
    found->setName(layer_->name());
    found->setVisible(layer_->visible());
    found->setLocked(layer_->locked());
    found->setAlphaLocked(layer_->alphaLocked());
    found->setBlendMode(layer_->blendMode());
    found->setOpacity(layer_->opacity());
    // Turned back on only after all six setters, so none of them registers undo during a silent
    // replay.
    if (silence) manager->enableUndoRegistration();
    // Reset so that a later endAnimation with no step before it counts as undoable.
    undoable_ = true;
}
