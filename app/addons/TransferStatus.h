#pragma once
// Where a running fetch stands, for the open-addon page's size, speed and time-left
// line and its "Retrying in N s": the loader raises it at most four times a second
// while bytes arrive, and once a second while it waits to try again.
//
//   loader.OnModTransferStatus.Connect(*this, [](const TransferStatus& status) { line.Show(status); });

#include <cstdint>
#include <optional>

struct TransferStatus {
    std::uint64_t DoneBytes = 0;
    std::optional<std::uint64_t> TotalBytes;  // unknown until the server tells it
    std::optional<double> BytesPerSecond;     // smoothed over the last seconds; unknown at first
    std::optional<double> SecondsLeft;        // needs both of the above
    std::optional<int> RetryInSeconds;        // set while the fetch waits to try again
};
