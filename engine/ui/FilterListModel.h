#pragma once
// A proxy model that shows some items of its source, in the source's order: all
// of them (ShowAll, the start) or the rows given to SetRows. What a filter leaves
// is the caller's: a search, a chip, a category.
//
//   auto shown = std::make_shared<Engine::FilterListModel>(rows);
//   shown->SetRows({2, 5, 9});        // the source's rows 2, 5 and 9, as items 0..2
//   listView.SetModel(shown);
//
// While every row shows, the source's changes pass through as they are. While
// some show, rows the source resizes are resized here, and anything else the
// source changes calls Refilter, which shows every row unless a subclass filters
// the changed source again.

#include <vector>

#include "engine/ui/ListModel.h"

namespace Engine {

class FilterListModel : public ProxyListModel {
public:
    using ProxyListModel::ProxyListModel;

    // Every row of the source; announces a reset unless every row shows already.
    void ShowAll();
    // The source rows to show, ascending, each below the source's count (an
    // ArgumentException otherwise); announces a reset.
    void SetRows(std::vector<std::size_t> rows);
    // The same in an order of the caller's (a sort): each row at most once.
    void SetOrderedRows(std::vector<std::size_t> rows);
    bool ShowsAll() const { return _all; }
    // The source row item `index` shows.
    std::size_t SourceRow(std::size_t index) const { return _all ? index : _rows[index]; }

    std::size_t Count() const override;
    float Height(std::size_t index) const override;
    void Heights(std::size_t first, std::size_t count, float* out) const override;
    bool HeightsAlike() const override { return source().HeightsAlike(); }
    int ViewKind(std::size_t index) const override;
    void Bind(std::size_t index, GameObject& view) override;
    GameObject* OwnView(std::size_t index, Transform& parent) override;

protected:
    void SourceChanged(const ListChange& change) override;
    // The source changed under a filter (rows inserted, or a reset).
    virtual void Refilter() { ShowAll(); }

private:
    std::vector<std::size_t> _rows;
    bool _all = true;
    bool _ascending = true;
};

}  // namespace Engine
