#pragma once
// One card of "My add-ons": the add-on's picture, its name in the current language, its
// size on disk and its state (or, while it is in the download queue, its progress and
// speed), with the actions that fit its state: Open (a stored copy), Update (a newer one
// is in the catalogue), Fetch again (damaged or missing), Cancel (in the queue) and
// Delete. Cards are shared by the list's items: Show gives a card another entry, and
// its buttons then act for that entry only.
//
//   card.onAction = [](const std::string& fileName, MyAddonAction action) { ... };
//   card.Show(entry, queue.Find(entry.fileName));

#include <functional>
#include <string>

#include "app/addons/carousel/ImageController.h"
#include "app/addons/myaddons/MyAddonsEntries.h"
#include "app/addons/queue/DownloadQueue.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Addons {

enum class MyAddonAction { Open, Fetch, Cancel, Delete };

class MyAddonCard : public Engine::Component {
    ENGINE_COMPONENT(MyAddonCard)
public:
    Engine::Ref<ImageController> image;
    Engine::Ref<Engine::Text> nameText;
    Engine::Ref<Engine::Text> sizeText;
    Engine::Ref<Engine::Text> stateText;
    // The queue item's progress: its anchorMax.x follows the fraction (optional).
    Engine::Ref<Engine::RectTransform> progressFill;
    Engine::Ref<Engine::Button> openButton;
    Engine::Ref<Engine::Text> openLabel;
    Engine::Ref<Engine::Button> fetchButton;
    Engine::Ref<Engine::Text> fetchLabel;
    Engine::Ref<Engine::Button> deleteButton;
    Engine::Ref<Engine::Text> deleteLabel;

    std::function<void(const std::string& fileName, MyAddonAction action)> onAction;

    // Fills the card with the entry and, when it is in the queue, its item.
    void Show(const MyAddonEntry& entry, const DownloadQueue::Item* item);
    const std::string& FileName() const { return _fileName; }
    // What the fetch button does now: Fetch, Cancel, or nothing (hidden).
    bool FetchButtonShown() const { return _fetchShown; }

    // The state line of an entry (and its queue item).
    static std::string StateLine(const MyAddonEntry& entry, const DownloadQueue::Item* item);

    static void Describe(Engine::TypeBuilder<MyAddonCard>& type);

protected:
    void Awake() override;

private:
    void Act(MyAddonAction action);
    static void SetText(const Engine::Ref<Engine::Text>& text, const std::string& value);
    static void SetShown(const Engine::Ref<Engine::Button>& button, bool shown);

    std::string _fileName;
    Engine::SpritePtr _picture;
    bool _fetchShown = false;
    bool _cancels = false;
};

}  // namespace Addons
