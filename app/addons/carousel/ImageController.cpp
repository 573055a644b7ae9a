/*
 * Fits a picture into a box of neededWidth by neededHeight without distorting it. SetTexture
 * converts and goes through SetSprite, which checks the picture, hands it to the image and calls
 * SetAutoSize to resize the object. SetAutoSize can also be called alone to refit the present
 * picture after the box changes.
 */
#include "app/addons/carousel/ImageController.h"

#include <string>

#include "app/addons/carousel/Texture2DConverterToSprite.h"
#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"

namespace Addons {

ENGINE_DEFINE_COMPONENT(ImageController)

void ImageController::Describe(Engine::TypeBuilder<ImageController>& type) {
    type.Field("neededWidth", &ImageController::neededWidth);
    type.Field("neededHeight", &ImageController::neededHeight);
}

void ImageController::Awake() {
    _rectTransform = gameObject().GetTransform<Engine::RectTransform>();
    _image = GetComponent<Engine::Image>();
}

// Looks the image up again if Awake has not found it, so a picture can be set before Awake has
// run.
Engine::Image& ImageController::RequireImage() {
    if (!_image) _image = GetComponent<Engine::Image>();
    if (!_image) {
        throw Engine::InvalidOperationException("image controller \"" + gameObject().Path() + "\" has no image");
    }
    return *_image;
}

Engine::RectTransform& ImageController::RequireRectTransform() {
    if (!_rectTransform) _rectTransform = gameObject().GetTransform<Engine::RectTransform>();
    if (!_rectTransform) {
        throw Engine::InvalidOperationException("image controller \"" + gameObject().Path() +
                                                "\" is not on an interface object (no RectTransform)");
    }
    return *_rectTransform;
}

void ImageController::CheckPicture(const Engine::Sprite& sprite) const {
    const Engine::Rect rect = sprite.rect();
    // Written as a negated comparison so that NaN is refused too; a zero width or height would
    // otherwise end up as a divisor in SetAutoSize.
    if (!(rect.width > 0) || !(rect.height > 0)) {
        throw Engine::ArgumentException("image controller \"" + gameObject().Path() + "\": a picture of " +
                                        std::to_string(rect.width) + " x " + std::to_string(rect.height) +
                                        " pixels has no size to fit");
    }
}

void ImageController::SetSprite(Engine::SpritePtr sprite) {
    if (!sprite) throw Engine::ArgumentException("image controller \"" + gameObject().Path() + "\": no picture given");
    // Checked before the image is touched, so a refused picture leaves the former one in place.
    CheckPicture(*sprite);
    RequireImage().SetSprite(std::move(sprite));
    SetAutoSize();
}

void ImageController::SetTexture(const std::shared_ptr<Engine::Texture>& texture) {
    SetSprite(Texture2DConverterToSprite::Convert(texture));
}

void ImageController::SetAutoSize() {
    const Engine::SpritePtr& sprite = RequireImage().sprite();
    if (!sprite) {
        throw Engine::InvalidOperationException("image controller \"" + gameObject().Path() +
                                                "\" has no picture to fit");
    }
    CheckPicture(*sprite);
    const Engine::Rect pixels = sprite->rect();
    const float ratio = pixels.height / pixels.width;
    // The width the picture would have at the box's full height.
    const float widthAtFullHeight = neededHeight / ratio;
    Engine::Vector2 size;
    // For a 300 x 200 box, a 400 x 200 picture has ratio 0.5 and would be 400 wide at full height,
    // so it becomes 300 x 150. A 50 x 100 picture has ratio 2 and grows to 100 x 200: small
    // pictures are enlarged.
    if (widthAtFullHeight > neededWidth) {
        size = {neededWidth, ratio * neededWidth};  // limited by the box's width
    } else {
        size = {widthAtFullHeight, neededHeight};
    }
    Engine::RectTransform& rect = RequireRectTransform();
    rect.SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Horizontal, size.x);
    rect.SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Vertical, size.y);
    // Raised after both axes are set, so listeners find the object at its final size.
    OnImageSizeChanged.Raise(size);
}

}  // namespace Addons
