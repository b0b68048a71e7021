#pragma once

// One textured quad of the drop shadow round the painting: segment 0 to 7
// runs clockwise from the top-left corner. Its vertex array is rebuilt only
// when the view scale changes its rect.

#include "engine/GLMatrix.h"
#include "engine/WDTexture.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"

#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>

class WDShader;

class WDShadowQuad {
public:
    static std::shared_ptr<WDShadowQuad> imageQuadWithImage(gfx::ImagePtr image, uint64_t dimension,
                                                            int32_t segment);

    // Uses the program with the matrix and sampler "texture" on unit 0.
    static void configureBlit(const GLMatrix& matrix, const WDShader& shader);

    ~WDShadowQuad();
    WDShadowQuad(const WDShadowQuad&) = delete;
    WDShadowQuad& operator=(const WDShadowQuad&) = delete;

    void blitWithScale(float scale);
    // The segment's rect, dimension / scale document units thick.
    [[nodiscard]] gfx::Rect rectWithScale(float scale) const;

    // Made from the image on first use.
    std::shared_ptr<WDTexture> texture();
    void setTexture(std::shared_ptr<WDTexture> texture) { texture_ = std::move(texture); }
    void freeBuffers();
    void freeGLResources();

    [[nodiscard]] const gfx::ImagePtr& image() const { return image_; }
    void setImage(gfx::ImagePtr image) { image_ = std::move(image); }
    [[nodiscard]] uint64_t dimension() const { return dimension_; }
    void setDimension(uint64_t dimension) { dimension_ = dimension; }
    [[nodiscard]] int32_t segment() const { return segment_; }
    void setSegment(int32_t segment) { segment_ = segment; }
    [[nodiscard]] const gfx::Rect& shadowedRect() const { return shadowedRect_; }
    void setShadowedRect(const gfx::Rect& rect) { shadowedRect_ = rect; }

private:
    WDShadowQuad() = default;

    GLuint vertexArray_ = 0;
    GLuint vertexBuffer_ = 0;
    gfx::Rect lastRect_ = gfx::Rect::null();
    int32_t segment_ = 0;
    gfx::ImagePtr image_;
    std::shared_ptr<WDTexture> texture_;
    uint64_t dimension_ = 0;
    gfx::Rect shadowedRect_;
};
