#include "app/addons/LoadResult.h"

const char* ToString(LoadResult result) {
    switch (result) {
        case LoadResult::Success:
            return "Success";
        case LoadResult::DiskIsFull:
            return "DiskIsFull";
        case LoadResult::UnknownError:
            return "UnknownError";
        case LoadResult::NoAccess:
            return "NoAccess";
        case LoadResult::ConnectionError:
            return "ConnectionError";
        case LoadResult::Abort:
            return "Abort";
        case LoadResult::FileDamaged:
            return "FileDamaged";
    }
    return "LoadResult(?)";
}
