#pragma once
// The entries of "My add-ons" as a list model: each entry is shown by a card copied
// from the card template (MyAddonCard); `bind` fills a card for an entry, so the page
// decides what the card shows (its queue item) and what its buttons do.
//
//   auto model = std::make_shared<MyAddonsModel>(cardTemplate, "\"My add-ons\"");
//   model->bind = [](MyAddonCard& card, const MyAddonEntry& entry) { card.Show(entry, nullptr); };
//   model->SetEntries(entries);

#include "app/addons/myaddons/MyAddonCard.h"
#include "app/addons/myaddons/MyAddonsEntries.h"
#include "engine/ui/TemplateCardsModel.h"

namespace Addons {

using MyAddonsModel = Engine::TemplateCardsModel<MyAddonCard, MyAddonEntry>;

}  // namespace Addons
