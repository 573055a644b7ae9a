/*
 * Gives each fetch outcome its fixed name through a table lookup, with a fallback text for other
 * values.
 */
#include "app/addons/LoadResult.h"

#include "engine/core/EnumText.h"

namespace {

// The 7 counts the rows, so a new enumerator needs both a row and a higher count.
constexpr Engine::EnumTexts<LoadResult, 7> kLoadResultTexts{{
    {LoadResult::Success, "Success"},
    {LoadResult::DiskIsFull, "DiskIsFull"},
    {LoadResult::UnknownError, "UnknownError"},
    {LoadResult::NoAccess, "NoAccess"},
    {LoadResult::ConnectionError, "ConnectionError"},
    {LoadResult::Abort, "Abort"},
    {LoadResult::FileDamaged, "FileDamaged"},
}};

}  // namespace

const char* ToString(LoadResult result) { return Engine::TextOf(kLoadResultTexts, result, "LoadResult(?)"); }
