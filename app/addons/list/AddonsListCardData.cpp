#include "app/addons/list/AddonsListCardData.h"

#include "app/addons/page/AddonPage.h"
#include "app/page_framework/BasePool.h"
#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"
#include "engine/host/Host.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextureCache.h"

namespace Addons {

ENGINE_DEFINE_COMPONENT(AddonsListCardData)

void AddonsListCardData::Describe(Engine::TypeBuilder<AddonsListCardData>& type) {
    type.Field("modNameText", &AddonsListCardData::modNameText);
    type.Field("fileSize", &AddonsListCardData::fileSize);
    type.Field("image", &AddonsListCardData::image);
    type.Field("onCardClickButton", &AddonsListCardData::onCardClickButton);
    type.Field("badge", &AddonsListCardData::badge);
}

void AddonsListCardData::SetAddonPageData(AddonPageDataPtr value) {
    // The earlier record's pixels go before anything else, whatever comes.
    ReleasePicture();
    _addonPageData = std::move(value);
    if (!_addonPageData) return;
    const AddonPageData& record = *_addonPageData;
    if (modNameText) {
        modNameText->SetLocales(record.AddonName);
        modNameText->SetTextToActualLanguage();
    }
    if (fileSize) fileSize->SetText(record.FileSize + " mb");
    if (isActiveAndEnabled()) ShowPicture();
    if (badge) badge->Show(record);
    if (onCardClickButton) {
        onCardClickButton->onClick.RemoveAllListeners();
        onCardClickButton->onClick.AddListener([this] { ShowAddonPageWithAddonData(); });
    } else {
        Engine::Log::Error("add-on card \"{}\" has no button (field onCardClickButton)", gameObject().Path());
    }
}

void AddonsListCardData::OnEnable() {
    if (_addonPageData) ShowPicture();
}

void AddonsListCardData::OnDisable() { ReleasePicture(); }

void AddonsListCardData::SetPictureVisible(bool visible) {
    if (!image) return;
    if (auto* graphic = image->GetComponent<Engine::Image>(); graphic && graphic->enabled() != visible)
        graphic->SetEnabled(visible);
}

void AddonsListCardData::ShowPicture() {
    const std::uint64_t ticket = ++_pictureTicket;
    _pictureLoaded = false;
    if (!image || !_addonPageData || !_addonPageData->ModMainImage) return;
    const Engine::SpritePtr& shape = _addonPageData->ModMainImage;
    // The shape places the picture now: the card keeps its layout while the pixels load.
    image->SetSprite(shape);
    if (shape->texture()->source().empty() || shape->texture()->handle()) {
        _pictureLoaded = true;  // nothing to load: the picture has its pixels already
        SetPictureVisible(true);
        return;
    }
    SetPictureVisible(false);
    Engine::Host::Current().tasks().Start(LoadPicture(ticket), this);
}

void AddonsListCardData::ReleasePicture() {
    ++_pictureTicket;
    if (_pictureLoaded && image && _addonPageData && _addonPageData->ModMainImage) {
        // The shape holds no pixels: the card's hold on them ends here.
        image->SetSprite(_addonPageData->ModMainImage);
    }
    _pictureLoaded = false;
}

Engine::Task<> AddonsListCardData::LoadPicture(std::uint64_t ticket) {
    // From the next frame: a card that only passes through the window loads nothing.
    co_await Engine::NextFrame();
    if (ticket != _pictureTicket || !image || !_addonPageData || !_addonPageData->ModMainImage) co_return;
    const Engine::SpritePtr shape = _addonPageData->ModMainImage;
    std::shared_ptr<Engine::Texture> pixels;
    try {
        pixels = Engine::TextureCache::Get(shape->texture()->source());
    } catch (const std::exception& e) {
        Engine::Log::Warning("add-on card \"{}\": its picture is not shown: {}", gameObject().Path(), e.what());
        co_return;
    }
    // A whole picture takes the loaded size (a header that named none gave 1 x 1).
    Engine::Rect rect = shape->rect();
    const Engine::Texture& sized = *shape->texture();
    if (rect == Engine::Rect{0, 0, static_cast<float>(sized.width()), static_cast<float>(sized.height())})
        rect = Engine::Rect{0, 0, static_cast<float>(pixels->width()), static_cast<float>(pixels->height())};
    image->SetSprite(Engine::Sprite::Create(std::move(pixels), rect, shape->pivot(), shape->pixelsPerUnit()));
    _pictureLoaded = true;
    SetPictureVisible(true);
}

void AddonsListCardData::ShowAddonPageWithAddonData() {
    if (!_addonPageData) return;
    UI::BasePool<AddonPage>* pool = UI::BasePool<AddonPage>::Instance;
    if (!pool) {
        Engine::Log::Error("add-on card \"{}\": the scene has no pool of AddonPage pages", gameObject().Path());
        return;
    }
    AddonPage& page = pool->GetFree();
    try {
        page.SetData(*_addonPageData);
    } catch (...) {
        // The page is neither shown nor left lying active on top of the stack.
        page.ReturnToPoolUnshown();
        throw;
    }
    page.ShowWithPagesController();
}

}  // namespace Addons
