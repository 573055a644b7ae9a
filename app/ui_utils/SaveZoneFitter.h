#pragma once
// Fits its element to the screen's safe area, leaving room at the bottom for a
// banner: when created, the anchors become the safe area as fractions of the
// screen, with the bottom raised by twice network A's standard banner height
// (100 pixels). The anchored position and size delta stay as they are, so an
// element with zero offsets fills exactly that area. Later changes of the
// screen or the safe area are not followed.

#include "engine/core/Component.h"

namespace Engine {
template <class T>
class TypeBuilder;
}

class SaveZoneFitter : public Engine::Component {
    ENGINE_COMPONENT(SaveZoneFitter)

public:
    // The room kept for a banner: twice the standard banner's height.
    static float BannerRoom();

    static void Describe(Engine::TypeBuilder<SaveZoneFitter>& type);

protected:
    void Awake() override;
};
