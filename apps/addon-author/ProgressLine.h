#pragma once
// A one-line progress display on standard error for long packing runs. It draws only
// when standard error is a terminal and the work is large, so scripts and logs that
// read standard error never see it.
//
//   ProgressLine line("Packing castle", totalBytes);
//   line.Update(done, total);  // redraws when the whole percent changes
//   line.Clear();              // before the result is printed

#include <cstdint>
#include <string>

namespace AddonAuthor {

class ProgressLine {
public:
    explicit ProgressLine(std::string label);
    ~ProgressLine() { Clear(); }

    void Update(std::uint64_t done, std::uint64_t total);
    void Clear();

private:
    std::string _label;
    bool _enabled;
    bool _shown = false;
    int _lastPercent = -1;
};

}  // namespace AddonAuthor
