#pragma once
// The two pickers above the add-on list that drive its AddonDiscovery: the game
// version ("All versions", then every version the records name, newest first) and
// the order ("Catalogue order", "Name", "Newest", "Smallest"), in the current
// language. Both choices are kept in the settings (GameVersion, ListSort) and come
// back on the next start; a kept version that no record names any more stays a
// choice until another is picked.
//
//   AddonDiscoveryPickers pickers;
//   pickers.Watch(versionPicker, sortPicker, [&] { search.Apply(); });
//   pickers.Refresh(records);   // once a frame: new records may name new versions

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/addons/list/AddonDiscovery.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Dropdown.h"

namespace Addons {

class AddonDiscoveryPickers {
public:
    static constexpr const char* kVersionKey = "GameVersion";
    static constexpr const char* kSortKey = "ListSort";

    // Reads the kept choices and follows the pickers (both optional) for as long as
    // this object lives; `changed` runs after each choice.
    void Watch(Engine::Ref<Engine::Dropdown> versions, Engine::Ref<Engine::Dropdown> sort,
               std::function<void()> changed);
    AddonDiscovery& Discovery() { return _discovery; }
    // Brings the version choices in line with the records; cheap when nothing is new.
    void Refresh(const std::vector<AddonPageDataPtr>& records);
    // The records were emptied or rewritten.
    void Forget();

    // The version picker's and the sort picker's texts in the language.
    static std::string AllVersionsText(Localization::LanguageCode language);
    static std::string SortText(AddonSort sort, Localization::LanguageCode language);

private:
    void ShowVersions();
    void ShowSorts();
    void VersionPicked(int index);
    void SortPicked(int index);
    static void FitList(Engine::Dropdown& picker, std::size_t options);

    AddonDiscovery _discovery;
    Engine::Ref<Engine::Dropdown> _versions;
    Engine::Ref<Engine::Dropdown> _sort;
    std::function<void()> _changed;
    std::vector<GameVersion> _choices;  // after "All versions"
    std::size_t _recordsSeen = static_cast<std::size_t>(-1);
    std::vector<Engine::Subscription> _subscriptions;
};

}  // namespace Addons
