#pragma once
// An image element that fits any picture into a fixed box (neededWidth x
// neededHeight) keeping the picture's aspect ratio: the element takes the largest
// size of that ratio that fits the box, and announces it.
//
//   auto& picture = *card.GetComponent<Addons::ImageController>();
//   picture.OnImageSizeChanged.Connect(*this, [&](Engine::Vector2 size) { frame.Fit(size); });
//   picture.SetSprite(sprite);       // 1920 x 1080 in a 640 x 360 box: 640 x 360
//
// A picture with a width or height of 0 (or less) has no aspect ratio and is
// refused with ArgumentException; the element keeps its picture and size.
//
// A picture read for its size only (Texture::LoadHeaderOnly: a file, no pixels)
// fits the element at once and gets its pixels from the frame after, through
// TextureCache, while the element is active: the element holds them only while it
// shows them. Disabled (parked, hidden with its page) or given another picture, it
// lets them go, and a load still waiting then is dropped, so a picture never lands
// on an element that has moved on. The picture stays hidden until its pixels are
// there; one that cannot be loaded stays hidden, with a warning.

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Texture.h"

namespace Addons {

class ImageController : public Engine::Component {
    ENGINE_COMPONENT(ImageController)
public:
    float neededWidth = 640;
    float neededHeight = 360;

    Engine::Event<Engine::Vector2> OnImageSizeChanged;

    // Shows the picture and fits the element to it.
    void SetSprite(Engine::SpritePtr sprite);
    // The same for a picture of the whole texture (pivot at the centre, 100 pixels per unit).
    void SetTexture(const std::shared_ptr<Engine::Texture>& texture);
    // Fits the element to the image's current picture; InvalidOperationException
    // when it has none.
    void SetAutoSize();
    // Whether the element shows its picture's pixels (false while they load).
    bool IsPictureLoaded() const { return _pictureLoaded; }

    static void Describe(Engine::TypeBuilder<ImageController>& type);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // Found when the component wakes, or on first use before that (a card that is
    // filled while still inactive).
    Engine::Image& RequireImage();
    Engine::RectTransform& RequireRectTransform();
    // Throws unless the picture has a positive width and height.
    void CheckPicture(const Engine::Sprite& sprite) const;

    // Starts loading the pixels of a picture read for its size only.
    void ShowPicture();
    // Back to the size-only picture; a load still waiting is dropped.
    void ReleasePicture();
    Engine::Task<> LoadPicture(std::uint64_t ticket);
    void SetPictureVisible(bool visible);

    Engine::Ref<Engine::RectTransform> _rectTransform;
    Engine::Ref<Engine::Image> _image;
    // The picture as given, while it is one read for its size only.
    Engine::SpritePtr _shape;
    // Grows with every picture shown or let go; a load that finds another number stops.
    std::uint64_t _pictureTicket = 0;
    bool _pictureLoaded = false;
    // The image was switched off here while its pixels load.
    bool _hidPicture = false;
};

}  // namespace Addons
