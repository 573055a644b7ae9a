#include "app/addons/carousel/ImageController.h"

#include <string>

#include "app/ui_utils/Texture2DConverterToSprite.h"
#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"
#include "engine/host/Host.h"
#include "engine/ui/TextureCache.h"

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
    CheckPicture(*sprite);
    // The earlier picture's pixels go first, whatever comes.
    ReleasePicture();
    const Engine::Texture& texture = *sprite->texture();
    _shape = !texture.source().empty() && !texture.handle() ? sprite : nullptr;
    RequireImage().SetSprite(std::move(sprite));
    SetAutoSize();
    if (!_shape) {
        _pictureLoaded = true;  // nothing to load: the picture has its pixels already
        SetPictureVisible(true);
        return;
    }
    if (isActiveAndEnabled()) ShowPicture();
}

void ImageController::OnEnable() {
    if (_shape) ShowPicture();
}

void ImageController::OnDisable() { ReleasePicture(); }

// Shows again only what it hid itself: an image switched off by its owner stays off.
void ImageController::SetPictureVisible(bool visible) {
    if (!_image) return;
    if (!visible && _image->enabled()) {
        _image->SetEnabled(false);
        _hidPicture = true;
    } else if (visible && _hidPicture) {
        _image->SetEnabled(true);
        _hidPicture = false;
    }
}

void ImageController::ShowPicture() {
    const std::uint64_t ticket = ++_pictureTicket;
    _pictureLoaded = false;
    SetPictureVisible(false);
    Engine::Host::Current().tasks().Start(LoadPicture(ticket), this);
}

void ImageController::ReleasePicture() {
    ++_pictureTicket;
    if (!_shape) return;
    // The shape holds no pixels: the element's hold on them ends here.
    if (_pictureLoaded && _image) _image->SetSprite(_shape);
    _pictureLoaded = false;
}

Engine::Task<> ImageController::LoadPicture(std::uint64_t ticket) {
    // From the next frame: an element that only passes through the screen loads nothing.
    co_await Engine::NextFrame();
    if (ticket != _pictureTicket || !_shape || !_image) co_return;
    const Engine::SpritePtr shape = _shape;
    std::shared_ptr<Engine::Texture> pixels;
    try {
        pixels = Engine::TextureCache::Get(shape->texture()->source());
    } catch (const std::exception& e) {
        Engine::Log::Warning("image \"{}\": its picture is not shown: {}", gameObject().Path(), e.what());
        co_return;
    }
    // A whole picture takes the loaded size (a header that named none gave 1 x 1).
    Engine::Rect rect = shape->rect();
    const Engine::Texture& sized = *shape->texture();
    const bool whole =
        rect == Engine::Rect{0, 0, static_cast<float>(sized.width()), static_cast<float>(sized.height())};
    if (whole) rect = Engine::Rect{0, 0, static_cast<float>(pixels->width()), static_cast<float>(pixels->height())};
    _image->SetSprite(Engine::Sprite::Create(std::move(pixels), rect, shape->pivot(), shape->pixelsPerUnit()));
    if (rect != shape->rect()) SetAutoSize();
    _pictureLoaded = true;
    SetPictureVisible(true);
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
