/*
 * Decodes a table of byte strings one code point at a time, then converts, appends and cuts a few
 * fixed strings. Each table row holds Decode, CountCodePoints and FindInvalid to one account of
 * the same bytes, so they have to agree on malformed input too. U+FFFD, which is EF BF BD in
 * UTF-8, stands in for whatever can't be decoded or encoded.
 */
#include "engine/core/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace Engine {
namespace {

struct DecodeCase {
    const char* what;
    std::string bytes;
    std::u32string codePoints;
    // Index of the first malformed byte, or npos. For a cut sequence it is that of the lead byte:
    // 1 for "a", E2, 82.
    std::size_t firstInvalid;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DecodeCase.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.what; }

class Utf8DecodeTest : public testing::TestWithParam<DecodeCase> {};

// Every malformed byte reads as one U+FFFD, and the reader goes on at the next byte.
TEST_P(Utf8DecodeTest, ReadsEachCodePointAndMarksTheFirstMalformedByte) {
    const DecodeCase& c = GetParam();
    std::u32string decoded;
    // The loop has no step of its own: Decode moves i forward, and must do so on malformed bytes
    // too, or the loop would not end.
    for (std::size_t i = 0; i < c.bytes.size();) decoded.push_back(Utf8::Decode(c.bytes, i));
    EXPECT_EQ(decoded, c.codePoints);
    EXPECT_EQ(Utf8::CountCodePoints(c.bytes), c.codePoints.size());
    EXPECT_EQ(Utf8::FindInvalid(c.bytes), c.firstInvalid);
}

constexpr auto npos = std::string::npos;
// Literals such as "a\x80" "b" are split because a hex escape would otherwise take the b as
// another digit. The names become test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8DecodeTest,
    testing::Values(DecodeCase{"ascii", "ab", U"ab", npos},
                    DecodeCase{"two_three_and_four_bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x99\x82",
                               U"\u00E9\u20AC\U0001F642", npos},
                    DecodeCase{"stray_continuation",
                               "a\x80"
                               "b",
                               U"a\uFFFDb", 1},
                    DecodeCase{"cut_sequence_at_the_end", "a\xE2\x82", U"a\uFFFD\uFFFD", 1},
                    DecodeCase{"overlong_slash", "\xC0\xAF", U"\uFFFD\uFFFD", 0},
                    DecodeCase{"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD", 0},
                    DecodeCase{"past_the_last_code_point", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD", 0},
                    DecodeCase{"invalid_lead_byte",
                               "\xFF"
                               "a",
                               U"\uFFFDa", 0}),
    [](const testing::TestParamInfo<DecodeCase>& testInfo) { return std::string(testInfo.param.what); });

TEST(Utf8Test, RoundTripsThroughUtf16AndReplacesWhatCannotBeEncoded) {
    const std::string text = "Z\xC3\xA9\xE2\x82\xAC\xF0\x9F\x99\x82";
    const std::u16string utf16 = Utf8::ToUtf16(text);
    EXPECT_EQ(utf16, u"Z\u00E9\u20AC\U0001F642");
    EXPECT_EQ(Utf8::FromUtf16(utf16), text);

    // A high surrogate followed by a plain letter, then a low one with nothing before it: each
    // half becomes its own U+FFFD.
    const std::u16string unpaired{u'a', char16_t(0xD83D), u'b', char16_t(0xDE42)};
    EXPECT_EQ(Utf8::FromUtf16(unpaired),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");

    std::string out;
    // One past the last code point, 0x10FFFF; the next call passes a lone surrogate.
    Utf8::Append(out, char32_t(0x110000));
    Utf8::Append(out, char32_t(0xDC00));
    EXPECT_EQ(out, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Utf8Test, CutsOnlyAtACodePointBoundary) {
    // Five bytes, with the euro sign at offsets 2 to 4. Limits 3 and 4 fall inside it and go back
    // to 2, while a limit beyond the end keeps the whole text.
    const std::string text = "ab\xE2\x82\xAC";  // "ab€"
    EXPECT_EQ(Utf8::CutAtBoundary(text, 10), text);
    EXPECT_EQ(Utf8::CutAtBoundary(text, 5), text);
    EXPECT_EQ(Utf8::CutAtBoundary(text, 4), "ab");
    EXPECT_EQ(Utf8::CutAtBoundary(text, 3), "ab");
    EXPECT_EQ(Utf8::CutAtBoundary(text, 2), "ab");
    EXPECT_EQ(Utf8::CutAtBoundary(text, 0), "");
}

}  // namespace
}  // namespace Engine
