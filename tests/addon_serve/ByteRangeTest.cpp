// The Range header as addon-serve judges it, and request paths turned into file names.

#include <gtest/gtest.h>

#include "ByteRange.h"
#include "RequestTarget.h"

namespace {

using Kind = ByteRange::Kind;

// Only Kind::Part rows give first and length. The other kinds leave both at zero and the loop does
// not compare them, so a row without them says nothing about what ParseByteRange puts there.
struct RangeCase {
    const char* header;
    std::uint64_t size;
    Kind kind;
    std::uint64_t first = 0;
    std::uint64_t length = 0;
};

TEST(ByteRangeTest, JudgesEachFormAgainstTheFileSize) {
    // Positions count from 0 and the last one is included: "bytes= 5-2000 " on 1000 bytes ends at
    // 999, so the length is 999 - 5 + 1 = 995. A suffix counts back from the end: "-100" starts at
    // 1000 - 100 = 900.
    const RangeCase cases[] = {
        {"", 1000, Kind::Whole},
        {"bytes=0-99", 1000, Kind::Part, 0, 100},
        {"bytes=10-10", 1000, Kind::Part, 10, 1},
        {"BYTES=900-", 1000, Kind::Part, 900, 100},
        {"bytes= 5-2000 ", 1000, Kind::Part, 5, 995},  // the last position is clamped
        {"bytes=-100", 1000, Kind::Part, 900, 100},
        {"bytes=-5000", 1000, Kind::Part, 0, 1000},
        {"bytes=999-", 1000, Kind::Part, 999, 1},
        // Past the end: the underflow of a resumed download that overshot.
        {"bytes=1000-", 1000, Kind::Unsatisfiable},
        {"bytes=60000000-", 50000000, Kind::Unsatisfiable},
        {"bytes=99999999999999999999999-", 1000, Kind::Unsatisfiable},
        {"bytes=0-", 0, Kind::Unsatisfiable},
        {"bytes=-1", 0, Kind::Unsatisfiable},
        {"bytes=-0", 1000, Kind::Unsatisfiable},
        {"bytes=0-99999999999999999999999", 1000, Kind::Part, 0, 1000},
        {"bytes=-99999999999999999999999", 1000, Kind::Part, 0, 1000},
        // Not understood, so ignored: the whole file.
        {"bytes=5-2", 1000, Kind::Whole},
        {"bytes=0-1,5-6", 1000, Kind::Whole},
        {"items=0-1", 1000, Kind::Whole},
        {"bytes=", 1000, Kind::Whole},
        {"bytes=-", 1000, Kind::Whole},
        {"bytes=a-b", 1000, Kind::Whole},
        {"bytes=+1-2", 1000, Kind::Whole},
        {"bytes 0-1", 1000, Kind::Whole},
    };
    for (const auto& c : cases) {
        const ByteRange range = ParseByteRange(c.header, c.size);
        EXPECT_EQ(range.kind, c.kind) << c.header;
        if (c.kind == Kind::Part) {
            EXPECT_EQ(range.first, c.first) << c.header;
            EXPECT_EQ(range.length, c.length) << c.header;
        }
    }
}

TEST(ByteRangeTest, ContentRangeNamesThePartOrTheSize) {
    // The last position is worked back from the part: 10 + 10 - 1 = 19. An unsatisfiable range has
    // no positions to name, so a star stands in their place before the size.
    EXPECT_EQ(ParseByteRange("bytes=10-19", 300).ContentRange(300), "bytes 10-19/300");
    EXPECT_EQ(ParseByteRange("bytes=300-", 300).ContentRange(300), "bytes */300");
}

TEST(RequestTargetTest, DecodesEscapesAndRefusesWhatIsNoPlainName) {
    EXPECT_EQ(RelativePathOfTarget("/castle%20pack/1.png"), std::filesystem::path("castle pack/1.png"));
    // The query is cut off and escapes are decoded before the path is judged by its segments, so
    // %2F separates like a plain slash. That is why "/a%2F..%2Fb" below is refused just as "/a/.."
    // is.
    EXPECT_EQ(RelativePathOfTarget("/a%2Fb?x=1"), std::filesystem::path("a/b"));
    for (const char* refused : {"", "/", "x", "/a//b", "/a/", "/./a", "/a/..", "/%2e%2e/a", "/a%2F..%2Fb", "/a%00.png",
                                "/a%5Cb", "/a\\b", "/a%", "/a%4", "/a%zz"}) {
        EXPECT_EQ(RelativePathOfTarget(refused), std::nullopt) << refused;
    }
}

}  // namespace
