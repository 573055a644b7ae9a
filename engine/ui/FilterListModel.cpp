/*
 * Maps item indices to rows of a source model and passes heights, view kinds, binding and views
 * through that mapping. While _all is set the mapping is the identity and _rows is unused;
 * otherwise _rows holds the source row of each item. Setting a new mapping announces a reset, and
 * SourceChanged translates the source's own changes into item indices or asks for a new filter.
 */
#include "engine/ui/FilterListModel.h"

#include <algorithm>

#include "engine/core/Exceptions.h"

namespace Engine {

void FilterListModel::ShowAll() {
    if (_all) return;
    _all = true;
    _rows.clear();
    AnnounceReset();
}

// The rows are checked before anything is stored, so a refused call leaves the model as it was.
// For a source of 10, {2, 5, 9} passes, while {2, 2} fails the strict ascent.
void FilterListModel::SetRows(std::vector<std::size_t> rows) {
    // Ascending up to a last row of the source: every row is one.
    bool valid = rows.empty() || rows.back() < source().Count();
    for (std::size_t i = 1; valid && i < rows.size(); ++i) valid = rows[i - 1] < rows[i];
    if (!valid) throw ArgumentException("a filter's rows must be rows of its source, ascending");
    _rows = std::move(rows);
    _all = false;
    _ascending = true;
    AnnounceReset();
}

void FilterListModel::SetOrderedRows(std::vector<std::size_t> rows) {
    const std::size_t count = source().Count();
    // Order is free here, so range and repeats are checked row by row: {5, 2, 9} passes and {5, 2,
    // 5} throws at the second 5.
    std::vector<bool> seen(count, false);
    for (std::size_t row : rows) {
        if (row >= count || seen[row]) throw ArgumentException("a filter's rows must be rows of its source, once each");
        seen[row] = true;
    }
    _rows = std::move(rows);
    _all = false;
    _ascending = false;
    AnnounceReset();
}

std::size_t FilterListModel::Count() const { return _all ? source().Count() : _rows.size(); }

float FilterListModel::Height(std::size_t index) const { return source().Height(SourceRow(index)); }

void FilterListModel::Heights(std::size_t first, std::size_t count, float* out) const {
    if (_all) {
        source().Heights(first, count, out);
        return;
    }
    for (std::size_t i = 0; i < count; ++i) out[i] = source().Height(_rows[first + i]);
}

int FilterListModel::ViewKind(std::size_t index) const { return source().ViewKind(SourceRow(index)); }

void FilterListModel::Bind(std::size_t index, GameObject& view) { source().Bind(SourceRow(index), view); }

GameObject* FilterListModel::OwnView(std::size_t index, Transform& parent) {
    return source().OwnView(SourceRow(index), parent);
}

void FilterListModel::SourceChanged(const ListChange& change) {
    if (_all) {
        onChanged.Raise(change);
        return;
    }
    if (change.kind != ListChange::Kind::Resized) {
        Refilter();
        return;
    }
    // Resized rows may be scattered among the items in a free order, so each one shown is
    // announced by itself.
    if (!_ascending) {
        for (std::size_t i = 0; i < _rows.size(); ++i)
            if (_rows[i] >= change.first && _rows[i] < change.first + change.count) AnnounceResized(i, 1);
        return;
    }
    // The shown rows among the resized ones, which are consecutive here too.
    const auto from = std::lower_bound(_rows.begin(), _rows.end(), change.first);
    // With rows {2, 5, 9} and source rows 4 to 9 resized, from is at item 1 and to is the end, so
    // items 1 and 2 are announced. The count is 0 when none of the resized rows shows.
    const auto to = std::lower_bound(from, _rows.end(), change.first + change.count);
    AnnounceResized(static_cast<std::size_t>(from - _rows.begin()), static_cast<std::size_t>(to - from));
}

}  // namespace Engine
