// The request head as addon-serve judges it before serving (framing, Host, target),
// its preconditions, the opening of the served tree, and what its log shows.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <vector>

#include "ByteRange.h"
#include "OpenBeneath.h"
#include "Preconditions.h"
#include "RequestHead.h"
#include "RequestTarget.h"
#include "support/TestHost.h"

namespace {

namespace fs = std::filesystem;
using Fields = std::vector<std::pair<std::string, std::string>>;

// Feeds the fields in order to a fresh check and asks for the verdict last, since a missing Host
// can only be known once every field has been seen. The new check for each call keeps one case's
// fields from counting in the next.
HeadVerdict Judge(const Fields& fields, bool http11 = true) {
    RequestHeadCheck check;
    for (const auto& [name, value] : fields) check.Field(name, value);
    return check.Verdict(http11);
}

TEST(RequestHeadTest, RefusesFramingThatPeersCouldReadDifferently) {
    struct Case {
        Fields fields;
        // Zero means the head may be served; any other value is the HTTP status of the refusal.
        unsigned status;
        bool http11 = true;
    };
    const Fields host{{"Host", "127.0.0.1:8080"}};
    // Adds fields behind a valid Host, so that a refusal can only come from the added ones. It
    // works on a copy, which leaves host as it is for the next row. Rows about Host itself, or
    // about HTTP/1.0, write out all their fields.
    auto with = [&](Fields more) {
        Fields all = host;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    // Repeated Transfer-Encoding fields are judged as one list: gzip and chunked give 501 whether
    // they come in one field or two. Gzip alone is 400, because chunked is not last, while an
    // unknown coding is 501 even without chunked.
    const Case cases[] = {
        {host, 0},
        {with({{"Content-Length", "0"}}), 0},
        {with({{"Transfer-Encoding", "chunked"}}), 0},
        {with({{"Transfer-Encoding", " Chunked "}}), 0},
        {with({{"Transfer-Encoding", ", chunked"}}), 0},  // an empty list element counts for nothing
        // Two lengths, even equal ones: the first would win here and the second elsewhere.
        {with({{"Content-Length", "0"}, {"Content-Length", "44"}}), 400},
        {with({{"Content-Length", "5"}, {"content-length", "5"}}), 400},
        {with({{"Content-Length", "-1"}}), 400},
        {with({{"Content-Length", "5 5"}}), 400},
        {with({{"Content-Length", "5"}, {"Transfer-Encoding", "chunked"}}), 400},
        // Whitespace before the colon is kept in the name by the library: refused.
        {with({{"Content-Length ", "44"}}), 400},
        {with({{"X-A\t", "1"}}), 400},
        {with({{"X\x01Y", "1"}}), 400},
        {with({{"", "1"}}), 400},
        // Codings: chunked must be the last one and named once; an unknown one is 501,
        // a known one that is not served too.
        {with({{"Transfer-Encoding", "gzip"}}), 400},
        {with({{"Transfer-Encoding", "chunked, gzip"}}), 400},
        {with({{"Transfer-Encoding", "chunked"}, {"Transfer-Encoding", "chunked"}}), 400},
        {with({{"Transfer-Encoding", ""}}), 400},
        {with({{"Transfer-Encoding", "foo"}}), 501},
        {with({{"Transfer-Encoding", "foo, chunked"}}), 501},
        {with({{"Transfer-Encoding", "gzip, chunked"}}), 501},
        {with({{"Transfer-Encoding", "gzip"}, {"Transfer-Encoding", "chunked"}}), 501},
        {{{"Host", "a"}, {"Transfer-Encoding", "chunked"}}, 400, false},  // never in HTTP/1.0
        // Host: exactly one in HTTP/1.1, at most one in HTTP/1.0, and a valid one.
        {{}, 400},
        {{}, 0, false},
        {{{"Host", "a"}, {"Host", "a"}}, 400},
        {{{"Host", "a"}, {"Host", "b"}}, 400, false},
        {{{"Host", ""}}, 400},
        {{{"Host", "a b"}}, 400},
        {{{"Host", "a/b"}}, 400},
        {{{"Host", "user@a"}}, 400},
        {{{"Host", "a:80x"}}, 400},
        {{{"Host", "[::1"}}, 400},
    };
    for (const Case& c : cases) {
        std::string shown;
        // The brackets make stray whitespace in a name or value visible in the failure message.
        for (const auto& [name, value] : c.fields)
            shown.append("[").append(name).append(": ").append(value).append("]");
        const HeadVerdict verdict = Judge(c.fields, c.http11);
        EXPECT_EQ(verdict.status, c.status) << shown << (c.http11 ? "" : " HTTP/1.0") << " " << verdict.reason;
        // Every refusal needs a reason text that ends its own line. An accepted head is left out,
        // as back() must not be called on an empty string.
        if (verdict.status != 0) {
            EXPECT_EQ(verdict.reason.back(), '\n') << shown;
        }
    }
}

TEST(RequestHeadTest, KnowsHostsAndTheAbsoluteForm) {
    // A port may be empty after its colon, an IPv6 address needs its brackets, and a percent sign
    // needs two hex digits: "%41" passes here and "a%4" fails below.
    for (const char* host : {"a", "127.0.0.1", "127.0.0.1:8080", "a.example:", "[::1]", "[::1]:80", "x-y_z~%41"}) {
        EXPECT_TRUE(IsValidHost(host)) << host;
    }
    for (const char* host : {"", ":80", "[]", "[::1]x", "a%4", "a\"b", "a\\b", "a:b"}) {
        EXPECT_FALSE(IsValidHost(host)) << host;
    }
    struct Case {
        const char* target = "";
        // No value means that the target is in neither accepted form. Escapes stay undecoded at
        // this stage, and a query stays behind a written path, but an absolute target without a
        // path becomes a bare "/", even when a query follows the host.
        std::optional<std::string_view> path;
    };
    const Case cases[] = {
        {"/a/b?q", "/a/b?q"},
        {"http://h/f.txt", "/f.txt"},
        {"HTTP://h:8080/a%20b?x", "/a%20b?x"},
        {"https://[::1]/f", "/f"},
        {"http://h", "/"},
        {"http://h?q", "/"},
        {"*", std::nullopt},
        {"h:443", std::nullopt},
        {"ftp://h/f", std::nullopt},
        {"http://user@h/f", std::nullopt},
        {"http:///f", std::nullopt},
        {"http://a b/f", std::nullopt},
        {"f.txt", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(OriginFormOf(c.target), c.path) << c.target;
}

TEST(RequestHeadTest, KeepsTheFieldsTheAnswerReads) {
    RequestHeadCheck check;
    check.Field("Host", "a");
    check.Field("range", "bytes=1-2");
    check.Field("If-Range", "\"x\"");
    // An empty If-Match still counts as sent, and only hasIfMatch can tell it from an absent one.
    // The difference matters: EvaluatePreconditions fails an empty If-Match but proceeds without
    // one.
    check.Field("IF-MATCH", "");
    check.Field("If-None-Match", "\"y\"");
    check.Field("If-None-Match", "\"z\"");
    check.Field("If-Modified-Since", "Sun, 06 Nov 1994 08:49:37 GMT");
    // The count takes in every field given, including Host, which is not among the answer's
    // fields, and the second If-None-Match, whose value is not kept.
    EXPECT_EQ(check.FieldCount(), 7u);
    const AnswerFields& fields = check.Answer();
    EXPECT_EQ(fields.range, "bytes=1-2");
    EXPECT_EQ(fields.ifRange, "\"x\"");
    EXPECT_TRUE(fields.hasIfMatch);
    EXPECT_EQ(fields.ifMatch, "");
    // The first of two If-None-Match fields is the one kept.
    EXPECT_EQ(fields.ifNoneMatch, "\"y\"");
    EXPECT_EQ(fields.ifModifiedSince, "Sun, 06 Nov 1994 08:49:37 GMT");
    EXPECT_TRUE(fields.ifUnmodifiedSince.empty());
}

TEST(RequestHeadTest, EscapesWhatWouldReachTheOperatorsTerminal) {
    EXPECT_EQ(EscapedForLog("/castle%20pack/1.png?x=1"), "/castle%20pack/1.png?x=1");
    // The backslash is itself escaped, so text in a request cannot pass for an escape the log
    // wrote. Bytes above ASCII are escaped one at a time: the two bytes of one accented letter
    // become \xC3\xA9. A space is escaped too, which keeps the target a single word in its log
    // line.
    EXPECT_EQ(EscapedForLog("/\x1b[2J\x07 a\\\"\x7f\xc3\xa9"), "/\\x1B[2J\\x07\\x20a\\x5C\\x22\\x7F\\xC3\\xA9");
}

TEST(PreconditionsTest, ReadsTheThreeFormsOfADateAndNothingElse) {
    constexpr std::int64_t Nov6th1994 = 784111777;
    // All of these are the same second. The two-digit year 94 is read as 1994, the third form pads
    // its day with a space, and whitespace around the date is ignored.
    for (const char* date : {"Sun, 06 Nov 1994 08:49:37 GMT", "Sunday, 06-Nov-94 08:49:37 GMT",
                             "Sun Nov  6 08:49:37 1994", " Sun, 06 Nov 1994 08:49:37 GMT "}) {
        EXPECT_EQ(ParseHttpDate(date), Nov6th1994) << date;
    }
    // Zero is a real date, so failure has to be an empty optional and not a zero.
    EXPECT_EQ(ParseHttpDate("Thu, 01 Jan 1970 00:00:00 GMT"), 0);
    // The leap day is counted: 1 March 2028 begins 21244 days after the epoch, and 21244 * 86400 -
    // 1 = 1835481599. The same day in 2027 does not exist and is refused below.
    EXPECT_EQ(ParseHttpDate("Tue, 29 Feb 2028 23:59:59 GMT"), 1835481599);
    EXPECT_EQ(ParseHttpDate("Thursday, 01-Jan-70 00:00:00 GMT"), 0);
    for (const char* date :
         {"", "yesterday", "Sun, 06 Nov 1994 08:49:37 UTC", "Sun, 6 Nov 1994 08:49:37 GMT",
          "Sun, 06 Nov 1994 08:49 GMT", "Sun, 31 Feb 1994 08:49:37 GMT", "Sun, 06 Nov 1994 24:00:00 GMT",
          "Sun, 06 Foo 1994 08:49:37 GMT", "Sun, 06 Nov 1994 08:49:37 GMT, Mon, 07 Nov 1994 08:49:37 GMT",
          "Xyz, 06 Nov 1994 08:49:37 GMT", "Tue, 29 Feb 2027 23:59:59 GMT"}) {
        EXPECT_EQ(ParseHttpDate(date), std::nullopt) << date;
    }
}

TEST(PreconditionsTest, JudgesTheValidatorsInTheStandardsOrder) {
    // The dates before and after lie one second either side of the file's 784111777, so the rows
    // pin the comparison at its exact boundary.
    const FileValidators file = ValidatorsOf(10, 784111777, 5);
    const std::string tag = file.etag;
    const std::string before = "Sun, 06 Nov 1994 08:49:36 GMT";
    const std::string same = file.lastModified;
    const std::string after = "Sun, 06 Nov 1994 08:49:38 GMT";
    // An hour past the file's time, so that the date called after is still in the past for the
    // server and is not ignored as a future one.
    constexpr std::int64_t now = 784111777 + 3600;
    using P = Precondition;
    struct Case {
        const char* name;
        AnswerFields fields;
        P expected;
    };
    const std::string weakTag = "W/" + tag;
    // The flag and the value are set together, because the flag is what says that the field was
    // sent.
    auto ifMatch = [](std::string_view value) {
        AnswerFields f;
        f.hasIfMatch = true;
        f.ifMatch = value;
        return f;
    };
    auto noneMatch = [](std::string_view value) {
        AnswerFields f;
        f.hasIfNoneMatch = true;
        f.ifNoneMatch = value;
        return f;
    };
    std::vector<Case> cases;
    cases.push_back({"none", {}, P::Proceed});
    cases.push_back({"If-Match the tag", ifMatch(tag), P::Proceed});
    cases.push_back({"If-Match *", ifMatch("*"), P::Proceed});
    cases.push_back({"If-Match another", ifMatch("\"other\""), P::Failed});
    // If-Match compares strongly: the W/ prefix fails it even though the tag behind it is the
    // file's own.
    cases.push_back({"If-Match weak", ifMatch(weakTag), P::Failed});
    cases.push_back({"If-Match empty", ifMatch(""), P::Failed});
    // Each push_back copies the fields into its row, so one variable can be changed and used again
    // for the next row.
    AnswerFields unmodified;
    unmodified.ifUnmodifiedSince = before;
    cases.push_back({"If-Unmodified-Since before", unmodified, P::Failed});
    unmodified.ifUnmodifiedSince = same;
    cases.push_back({"If-Unmodified-Since same", unmodified, P::Proceed});
    unmodified.ifUnmodifiedSince = "garbage";
    cases.push_back({"If-Unmodified-Since not a date", unmodified, P::Proceed});
    // The date alone would fail, as the row above with before shows. It proceeds because If-Match,
    // when present, decides in its place.
    AnswerFields matchWins = ifMatch(tag);
    matchWins.ifUnmodifiedSince = before;
    cases.push_back({"If-Match beside If-Unmodified-Since", matchWins, P::Proceed});
    cases.push_back({"If-None-Match the tag", noneMatch(tag), P::NotModified});
    cases.push_back({"If-None-Match another", noneMatch("\"other\""), P::Proceed});
    AnswerFields modified;
    modified.ifModifiedSince = same;
    cases.push_back({"If-Modified-Since same", modified, P::NotModified});
    modified.ifModifiedSince = after;
    cases.push_back({"If-Modified-Since after", modified, P::NotModified});
    modified.ifModifiedSince = before;
    cases.push_back({"If-Modified-Since before", modified, P::Proceed});
    // A date later than now is ignored as if it had not been sent. Otherwise it would count as
    // after the file's time and give NotModified.
    modified.ifModifiedSince = "Sun, 06 Nov 2094 08:49:38 GMT";
    cases.push_back({"If-Modified-Since in the future", modified, P::Proceed});
    // The date alone would give NotModified; the tag that does not match overrules it.
    AnswerFields noneMatchWins = noneMatch("\"other\"");
    noneMatchWins.ifModifiedSince = same;
    cases.push_back({"If-None-Match beside If-Modified-Since", noneMatchWins, P::Proceed});
    // Both fields would decide here: the If-None-Match tag alone gives NotModified. Failed shows
    // that If-Match is judged first.
    AnswerFields failedFirst = ifMatch("\"other\"");
    failedFirst.hasIfNoneMatch = true;
    failedFirst.ifNoneMatch = tag;
    cases.push_back({"If-Match fails before If-None-Match", failedFirst, P::Failed});
    for (const Case& c : cases) EXPECT_EQ(EvaluatePreconditions(c.fields, file, now), c.expected) << c.name;
}

TEST(PreconditionsTest, IfRangeTakesOnlyAStrongValidator) {
    const FileValidators file = ValidatorsOf(10, 784111777, 5);
    // The tag holds even when the answer falls in the file's own second; only a date needs the
    // clock to have moved past it.
    EXPECT_TRUE(IfRangeMatches(file.etag, file, 784111777));
    EXPECT_FALSE(IfRangeMatches("W/" + file.etag, file, 784111800));
    EXPECT_TRUE(IfRangeMatches(file.lastModified, file, 784111778));
    // A date within the file's own second of the answer is weak: the file may change
    // again and keep it.
    EXPECT_FALSE(IfRangeMatches(file.lastModified, file, 784111777));
    EXPECT_FALSE(IfRangeMatches(file.lastModified, file, 784111700));  // a clock behind the file
    // The date has to equal the file's own. One second off does not match, however long ago the
    // file was changed.
    EXPECT_FALSE(IfRangeMatches("Sun, 06 Nov 1994 08:49:36 GMT", file, 784111800));
}

TEST(ContentTypeTest, NamesTheKindsTheCatalogueServes) {
    struct Case {
        const char* name;
        const char* type;
    };
    // Only the last extension counts, in either case: "catalogue.json.sig" is not JSON. An
    // extension without a type of its own, or none at all, gives application/octet-stream.
    for (const Case& c :
         {Case{"catalogue.json", "application/json"}, Case{"1.PNG", "image/png"}, Case{"castle.zip", "application/zip"},
          Case{"castle.mcaddon", "application/octet-stream"}, Case{"castle.mcpack", "application/octet-stream"},
          Case{"catalogue.json.sig", "application/octet-stream"}, Case{"notes.txt", "text/plain; charset=utf-8"},
          Case{"README", "application/octet-stream"}, Case{"a.jpeg", "image/jpeg"}}) {
        EXPECT_EQ(ContentTypeOf(c.name), c.type) << c.name;
    }
}

TEST(OpenBeneathTest, OpensNothingOutsideTheRootWithOrWithoutOpenat2) {
    Testing::TemporaryFolder folder;
    const fs::path root = folder.path() / "root";
    fs::create_directories(root / "sub");
    fs::create_directories(folder.path() / "outside");
    std::ofstream(root / "sub" / "inner.txt") << "inner";
    std::ofstream(folder.path() / "outside" / "secret.txt") << "secret";
    // Both links lead to a file that exists, one by an absolute path and one through "..", so a
    // failed open below means the way out was refused and not that the file was missing.
    fs::create_directory_symlink(folder.path() / "outside", root / "absolute");
    fs::create_directory_symlink("../outside", root / "relative");
    fs::create_symlink("inner.txt", root / "sub" / "alias.txt");
    // O_PATH gives a descriptor that only marks the place in the tree, which is enough to resolve
    // names from it.
    const int rootFd = ::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(rootFd, 0);
    // The same expectations run over both ways of opening, so that they agree on everything but
    // the link that stays inside.
    for (const bool openat2 : {true, false}) {
        const int inner = OpenBeneath(rootFd, "sub/inner.txt", openat2);
        // A failed EXPECT lets the loop go on, so the descriptor is checked before it is closed.
        // The refused names below do the reverse and close one only if it was opened against
        // expectation.
        EXPECT_GE(inner, 0) << openat2;
        if (inner >= 0) ::close(inner);
        for (const char* refused : {"absolute/secret.txt", "relative/secret.txt", "missing.txt"}) {
            const int fd = OpenBeneath(rootFd, refused, openat2);
            EXPECT_LT(fd, 0) << refused << " " << openat2;
            if (fd >= 0) ::close(fd);
        }
        // A link that stays inside is followed by the kernel's resolution only; the
        // walk follows no link at all.
        const int alias = OpenBeneath(rootFd, "sub/alias.txt", openat2);
        EXPECT_EQ(alias >= 0, openat2);
        if (alias >= 0) ::close(alias);
    }
    ::close(rootFd);
}

}  // namespace
