#pragma once
// What a ListView shows: a count of items, the height of each, and how an item is
// shown in a view. A view shows many items over its life: the list view keeps
// views only for the items in sight and gives a view that scrolled out of sight to
// an item that scrolled in (Bind), so a model of 100,000 items costs as many views
// as the screen holds. An item may instead keep a view of its own for its life
// (OwnView: a view with state that must stay with its item, as an ad); the list
// view parks it, inactive, while the item is out of sight.
//
// A model announces every change through onChanged, after the change is made:
//   Inserted  items [first, first + count) are new (appended ones cost O(count))
//   Resized   the heights of items [first, first + count) may have changed (the
//             shared views in sight of those that did are bound again)
//   Reset     anything else: the list is a new one and its view starts at its top
//
//   class Rows final : public Engine::ListModel {
//       std::size_t Count() const override { return _rows.size(); }
//       float Height(std::size_t) const override { return 80; }
//       GameObject& MakeView(int, Transform& parent) override { ...make a row under parent... }
//       void Bind(std::size_t index, GameObject& view) override { ...show _rows[index]... }
//   };
//
// Proxy models read another model and show it changed: FilterListModel shows some
// of its items, and a model of one's own may interleave items of its own (see
// ProxyListModel).

#include <cstddef>
#include <memory>

#include "engine/core/Event.h"

namespace Engine {

class Component;
class GameObject;
class Transform;

struct ListChange {
    enum class Kind { Reset, Inserted, Resized };
    Kind kind = Kind::Reset;
    std::size_t first = 0;
    std::size_t count = 0;
};

class ListModel {
public:
    ListModel() = default;
    ListModel(const ListModel&) = delete;
    ListModel& operator=(const ListModel&) = delete;
    virtual ~ListModel() = default;

    virtual std::size_t Count() const = 0;
    // The height item `index` takes in the list; 0 for one that takes no room
    // (its view hides itself or shows nothing), which also takes no spacing.
    virtual float Height(std::size_t index) const = 0;
    // The heights of items [first, first + count) into `out`, as Height gives them;
    // a model that has them at hand (all alike, or in runs) gives them faster than
    // one call each.
    virtual void Heights(std::size_t first, std::size_t count, float* out) const;
    // True when every item is as high as the first, as the list may then take one
    // height for all (the list view's uniform item sizes).
    virtual bool HeightsAlike() const { return false; }
    // Items of one kind share their views; a model of one kind keeps the default.
    virtual int ViewKind(std::size_t /*index*/) const { return 0; }
    // A new view for items of `kind`, made under `parent`.
    virtual GameObject& MakeView(int kind, Transform& parent) = 0;
    // Shows item `index` in `view`, a view of the item's kind that may have shown
    // another item before.
    virtual void Bind(std::size_t index, GameObject& view) = 0;
    // The view item `index` keeps for its life, made under `parent` when first
    // asked for; null for an item shown in shared views (the default).
    virtual GameObject* OwnView(std::size_t /*index*/, Transform& /*parent*/) { return nullptr; }

    Event<const ListChange&> onChanged;

protected:
    void AnnounceReset() { onChanged.Raise({ListChange::Kind::Reset, 0, 0}); }
    void AnnounceInserted(std::size_t first, std::size_t count) {
        if (count > 0) onChanged.Raise({ListChange::Kind::Inserted, first, count});
    }
    void AnnounceResized(std::size_t first, std::size_t count) {
        if (count > 0) onChanged.Raise({ListChange::Kind::Resized, first, count});
    }
};

// A model that reads another one (its source), which it keeps alive, and hears
// the source's changes in SourceChanged for as long as it lives. MakeView, Bind
// and OwnView of the source's items go to the source.
class ProxyListModel : public ListModel {
public:
    explicit ProxyListModel(std::shared_ptr<ListModel> source);

    ListModel& source() const { return *_source; }
    GameObject& MakeView(int kind, Transform& parent) override;

protected:
    virtual void SourceChanged(const ListChange& change) = 0;

private:
    std::shared_ptr<ListModel> _source;
    Subscription _sourceSubscription;
};

// The height a copy of a template takes in a vertical layout: its layout
// element's preferred height, or else its rectangle's (a template is inactive,
// so its layout is read as it is, not computed).
float TemplateHeight(const Component& templateComponent);

}  // namespace Engine
