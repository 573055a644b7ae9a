#pragma once
// An image element that fits any picture into a fixed box (neededWidth x
// neededHeight) keeping the picture's aspect ratio: the element takes the largest
// size of that ratio that fits the box, and announces it.
//
//   auto& picture = *card.GetComponent<Addons::ImageController>();
//   picture.OnImageSizeChanged.Subscribe([&](Engine::Vector2 size) { frame.Fit(size); });
//   picture.SetSprite(sprite);       // 1920 x 1080 in a 640 x 360 box: 640 x 360
//
// A picture with a width or height of 0 (or less) has no aspect ratio and is
// refused with ArgumentException; the element keeps its picture and size.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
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

    static void Describe(Engine::TypeBuilder<ImageController>& type);

protected:
    void Awake() override;

private:
    // Found when the component wakes, or on first use before that (a card that is
    // filled while still inactive).
    Engine::Image& RequireImage();
    Engine::RectTransform& RequireRectTransform();
    // Throws unless the picture has a positive width and height.
    void CheckPicture(const Engine::Sprite& sprite) const;

    Engine::Ref<Engine::RectTransform> _rectTransform;
    Engine::Ref<Engine::Image> _image;
};

}  // namespace Addons
