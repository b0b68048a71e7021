#pragma once

// The text tool's box over the canvas: one label of text in a dashed frame,
// with a delete handle at the top left, an accept handle at the top right
// and a scale-and-turn handle at the bottom right. One finger moves it; two
// fingers or the corner handle turn and size it. The box grows by laying its
// label out again at a larger font; its transform only turns it. Accepting
// hands the label as an image, with its unturned frame and the box's turn,
// to the delegate. The text itself is typed elsewhere and given with setText.

#include "platform/gfx/Font.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class Button;
class GestureRecognizer;
class GestureRecognizerDelegate;
class ImageView;
class Label;
} // namespace ui

class PXTextViewDelegate {
public:
    virtual ~PXTextViewDelegate() = default;
    virtual void textDidDeleted() = 0;
    // The label's image, its unturned frame in the box's superview and the
    // box's turn in radians.
    virtual void textDidAcceptWithImage(const gfx::ImagePtr& image, const gfx::Rect& frame,
                                        double angle) = 0;
};

class PXTextView : public ui::View {
public:
    static constexpr double kBaseFontSize = 25;
    // Room around the label's text, in all.
    static constexpr double kMargin = 20;
    static constexpr double kFlashDuration = 0.2;
    // The label's image never grows past this many pixels a side.
    static constexpr double kMaxImageSide = 4096;

    explicit PXTextView(const gfx::Rect& frame);
    // A box for the placeholder centred on the frame's centre, with its
    // handles and gestures.
    static std::shared_ptr<PXTextView> create(const gfx::Rect& frame);

    [[nodiscard]] std::shared_ptr<PXTextViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PXTextViewDelegate> d) { delegate_ = std::move(d); }
    [[nodiscard]] bool showBorder() const { return showBorder_; }
    void setShowBorder(bool show);
    [[nodiscard]] bool inputing() const { return inputing_; }
    void setInputing(bool inputing) { inputing_ = inputing; }
    [[nodiscard]] const std::shared_ptr<ui::Label>& label() const { return label_; }
    [[nodiscard]] const std::optional<std::string>& fontName() const { return fontName_; }
    // None means the system font. The box takes the size the text needs
    // in the new font, about its centre, keeping its turn.
    void setFontName(std::optional<std::string> name);
    [[nodiscard]] const std::optional<ui::Colour>& fontColor() const { return fontColor_; }
    // None means black.
    void setFontColor(std::optional<ui::Colour> colour);
    [[nodiscard]] double fontSize() const { return fontSize_; }
    [[nodiscard]] float viewScale() const { return viewScale_; }

    // Shows a new text laid out unturned at the base size around the box's
    // centre, wrapped at 0.8 of the screen's width once one line would be
    // wider than the screen less 60. No text clears the label and keeps the
    // box.
    void setText(const std::string& text);
    // Also forgets the gestures' scale and turn.
    void setFrame(const gfx::Rect& frame) override;

    void hideTools();
    void showTools();

    [[nodiscard]] gfx::Rect textFrame() const;
    [[nodiscard]] double textAngle() const { return rotationAngle_; }
    // The label drawn into an image of its size at the screen's scale.
    [[nodiscard]] gfx::ImagePtr textImage() const;

    void clickPasteBtn();
    void clickDeleteBtn();
    // The box's own drag (one or two fingers) and the corner handle's drag.
    void moveRotateScale(ui::GestureRecognizer& recognizer);
    void scaleRotateByHandle(ui::GestureRecognizer& recognizer);

    [[nodiscard]] const std::shared_ptr<ui::Button>& deleteBtn() const { return deleteBtn_; }
    [[nodiscard]] const std::shared_ptr<ui::Button>& pasteBtn() const { return pasteBtn_; }
    [[nodiscard]] const std::shared_ptr<ui::ImageView>& scaleView() const { return scaleView_; }

    // What the two-finger gesture in progress has done; shared by all
    // boxes, as only one exists at a time.
    [[nodiscard]] static double gestureScale();
    [[nodiscard]] static double gestureRotation();
    [[nodiscard]] static bool isTwoFingers();

    void layoutSubviews() override;
    [[nodiscard]] bool pointInside(gfx::Point point, const ui::Event* event) const override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    void attach();
    [[nodiscard]] gfx::Font labelFont(double size) const;
    [[nodiscard]] gfx::Point clampedToSuperview(gfx::Point p) const;
    // The largest growth of the start bounds that keeps the label's image
    // within the pixel limit.
    [[nodiscard]] float limitedRatio(float ratio) const;
    void resizeLabel(const gfx::Rect& frame, double fontSize);
    // The room the label's text needs at the current font size, wrapped as
    // setText wraps it (the limits scaled with the font).
    [[nodiscard]] gfx::Size textRoom() const;
    // Sizes the box and its label to that room about the centre.
    void fitToText();
    void startTwoFingers(ui::GestureRecognizer& recognizer);
    void stepTwoFingers(ui::GestureRecognizer& recognizer);
    void commitTwoFingers(ui::GestureRecognizer& recognizer);
    // The corner handle's scale and clockwise turn for a touch, if the
    // touch defines them.
    struct HandleStep {
        float ratio;
        float angle;
    };
    [[nodiscard]] std::optional<HandleStep> handleStep(gfx::Point p) const;

    std::weak_ptr<PXTextViewDelegate> delegate_;
    bool showBorder_ = true;
    bool inputing_ = false;
    std::shared_ptr<ui::Label> label_;
    std::optional<std::string> fontName_;
    std::optional<ui::Colour> fontColor_;
    std::shared_ptr<ui::Button> deleteBtn_;
    std::shared_ptr<ui::Button> pasteBtn_;
    std::shared_ptr<ui::ImageView> scaleView_;
    gfx::AffineTransform startTransform_;
    gfx::Point beginCenter_;
    gfx::Point beginPoint_;
    gfx::Point beginPoint2_;
    float startDistance_ = 0;
    gfx::Rect startBound_;
    double beginAngle_ = 0;
    float viewScale_ = 1;
    float rotationAngle_ = 0;
    double fontSize_ = kBaseFontSize;
    gfx::Size handlerSize_;
    std::shared_ptr<ui::GestureRecognizerDelegate> dragFilter_;
};
