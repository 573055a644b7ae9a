// addon-serve and Debian's nginx asked the same requests (a table), their answers
// compared on the status and the fields a client acts on. Where the two differ on
// purpose the difference is listed below with both answers, so that a change on
// either side shows. nginx missing skips the test with the reason; both servers run
// on free loopback ports with configurations of the test's own.

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "ServerProcess.h"
#include "support/TestHost.h"

namespace {

namespace fs = std::filesystem;
using AddonServeTests::ChildServer;

// A parsed head: the three-digit status as text, or "no connection" or "no answer" when the
// exchange gave none. Those words take part in the comparisons like any other status, so a server
// that falls silent shows up as a difference.
struct Answer {
    std::string status;                         // "200"
    std::map<std::string, std::string> fields;  // names in lower case
    std::string Field(const std::string& name) const {
        const auto found = fields.find(name);
        return found == fields.end() ? "<none>" : found->second;
    }
};

// Sends `request` as it is and reads the first answer's head, with a limit on the
// wait: a server that keeps the connection open answers no less.
Answer Ask(int port, const std::string& request) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Answer answer;
    // A refused connection becomes a status instead of an exception, which lets the caller's own
    // check name the failure.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        answer.status = "no connection";
        return answer;
    }
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string text;
    char buffer[4096];
    // Reading stops at the blank line that ends the head. Part of the body may have arrived in the
    // same read and is cut off below.
    while (text.find("\r\n\r\n") == std::string::npos) {
        pollfd readable{fd, POLLIN, 0};
        // The 3000 ms apply to each wait, not to the whole answer. A timeout or an error ends the
        // loop with whatever has come so far.
        if (::poll(&readable, 1, 3000) <= 0) break;
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    // Without a blank line, find gives npos and substr keeps all the text, so a head cut short is
    // still parsed as far as it goes.
    const std::string head = text.substr(0, text.find("\r\n\r\n"));
    // "HTTP/1.1 200" is 12 characters; anything shorter cannot hold the three digits read below,
    // and under 9 characters substr would throw.
    if (head.size() < 12) {
        answer.status = "no answer";
        return answer;
    }
    answer.status = head.substr(9, 3);
    std::size_t at = head.find("\r\n");
    // Here `at` stands on the line break before the next field. It is moved on before the line is
    // examined, so the `continue` for a line without a colon cannot loop forever. The last field
    // has no break after it: `at` becomes npos, the line runs to the end of the head, and the loop
    // ends.
    while (at != std::string::npos) {
        const std::size_t start = at + 2;
        at = head.find("\r\n", start);
        const std::string line = head.substr(start, at == std::string::npos ? std::string::npos : at - start);
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon);
        // The lambda takes unsigned char because tolower is undefined for negative values, which a
        // plain char above 127 may be.
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        std::string value = line.substr(colon + 1);
        // A value made only of spaces gives npos here, which erases it all and leaves "".
        value.erase(0, value.find_first_not_of(' '));
        // When a field is repeated, the last value stays.
        answer.fields[name] = value;
    }
    return answer;
}

struct NginxCase {
    // Also the key that ties a case to its rows in AcceptedDifferences, so renaming one means
    // renaming the other.
    const char* name;
    // The request; {etag} and {date} become the file's validators as this server
    // gave them, {old} a date long before it.
    std::string request;
};

// Works on its own copy of the text, so one case can be filled separately for each server.
std::string Filled(std::string text, const std::string& etag, const std::string& date) {
    auto replace = [&](const std::string& from, const std::string& to) {
        // Searches from the start after each replacement until nothing is found, so a replacement
        // must never contain its own placeholder or the loop would not end.
        for (std::size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, from.size(), to);
    };
    replace("{etag}", etag);
    replace("{date}", date);
    // Earlier than the files' set time of 1700000000 seconds, which falls in November 2023, so a
    // file counts as modified since this date.
    replace("{old}", "Thu, 01 Jan 2015 00:00:00 GMT");
    return text;
}

// A difference both servers are known to have, with the two answers.
struct Accepted {
    // Must equal an NginxCase name exactly; a misspelt one matches no case and fails the last loop
    // of the test.
    const char* caseName;
    const char* what;  // "status" or a field name in lower case
    const char* nginx;
    const char* ours;
    const char* why;
};

// A row does not excuse a difference, it pins it: both answers must be exactly as written, and
// some case must reach the row. Fields other than content-range are judged only when nginx answers
// 2xx or 304, so a content-type row for a case where nginx gives 416 would never be met and would
// fail the test.
const Accepted AcceptedDifferences[] = {
    {"a folder", "status", "301", "404", "nginx redirects to the folder's index; folders are never served here"},
    {"a range that ends before it starts", "status", "416", "200",
     "RFC 9110 (14.1.1): an invalid range is ignored, and the whole file sent"},
    {"a range that ends before it starts", "content-range", "bytes */1000", "<none>", "the whole file is sent"},
    {"a coding that is known but not final", "status", "501", "400",
     "RFC 9112 (6.3): chunked not the final coding leaves the length unknown, which is 400"},
    {"a target that climbs out", "status", "400", "404", "either is refused; the path names no file here"},
    {"not modified", "content-length", "<none>", "1000",
     "RFC 9110 (8.6) allows the 200's length in a 304; the server library always writes one"},
    {"not modified since", "content-length", "<none>", "1000", "as for not modified"},
    {"the tag wins over the date", "status", "200", "304",
     "RFC 9110 (13.2.2): If-Modified-Since is ignored beside If-None-Match; nginx judges both"},
    {"the tag wins over the date", "content-type", "application/json", "<none>", "a 304 here, a 200 there"},
};

TEST(AgainstNginxTest, AnswersAsNginxDoesButForTheListedDifferences) {
    // Declared before the two servers, so it is destroyed after them.
    Testing::TemporaryFolder folder;
    const fs::path www = folder.path() / "www";
    fs::create_directories(www / "sub");
    const std::string body(1000, 'c');
    for (const char* name : {"catalogue.json", "1.png", "castle.mcaddon", "castle.zip", "sub/inner.txt"}) {
        // The stream is a temporary, closed at the end of this statement. The write is therefore
        // finished before the time is set below; a later flush would renew the modification time.
        std::ofstream(www / name, std::ios::binary) << body;
        // Changed long ago, so that every date is a strong validator on both sides.
        const timespec then[2] = {{1700000000, 0}, {1700000000, 0}};
        ::utimensat(AT_FDCWD, (www / name).c_str(), then, 0);
    }

    int nginxPort = 0;
    const fs::path nginxRoot = folder.path() / "nginx";
    fs::create_directories(nginxRoot);
    const auto nginx = AddonServeTests::StartOnFreePort(www, "nginx", nginxPort, [&](int port) {
        // The type list has no entry for mcaddon, so nginx sends it with the default type and
        // addon-serve has to agree. "if_modified_since before" makes nginx answer 304 for any date
        // at or after the file's time, where its default demands an exact match.
        const std::string config =
            "types { application/json json; image/png png; application/zip zip; text/plain txt; } "
            "default_type application/octet-stream; charset utf-8; server_tokens off; if_modified_since before;";
        return std::make_unique<ChildServer>(AddonServeTests::NginxCommand(nginxRoot, www, port, config), port,
                                             nginxRoot / "server.log");
    });
    // nginx is only the yardstick, so its failure to start skips the test, before addon-serve is
    // launched. A failure of addon-serve itself is an error and is asserted below.
    if (!nginx->why.empty()) GTEST_SKIP() << "nginx cannot run here: " << nginx->why;
    int ourPort = 0;
    const auto ours = AddonServeTests::StartOnFreePort(www, "addon-serve", ourPort, [&](int port) {
        return std::make_unique<ChildServer>(std::vector<std::string>{std::string(AC_BINARY_DIR) + "/bin/addon-serve",
                                                                      www.string(), "--port", std::to_string(port)},
                                             port, folder.path() / "serve.log");
    });
    ASSERT_TRUE(ours->why.empty()) << ours->why;

    // Ends after a complete field and without the blank line, so a case can add fields and must
    // close the head with its own "\r\n".
    const std::string get = "GET /catalogue.json HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    // Leaves out "Connection: close", so that a "close" in the answer to bad framing is the
    // server's own decision and not an echo of the request.
    const std::string getBody = "GET /catalogue.json HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    // Each case is sent on a new connection, so one that breaks the framing cannot disturb the
    // next.
    const std::vector<NginxCase> cases = {
        {"a file", get + "\r\n"},
        {"a picture", "GET /1.png HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"},
        {"an add-on", "GET /castle.mcaddon HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"},
        {"an archive", "GET /castle.zip HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"},
        {"a text", "GET /sub/inner.txt HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"},
        {"HEAD", "HEAD /catalogue.json HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"},
        {"HTTP/1.0 without Host", "GET /catalogue.json HTTP/1.0\r\n\r\n"},
        {"a missing file", "GET /missing.json HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"},
        {"a folder", "GET /sub HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"},
        {"a target that climbs out", "GET /../etc/passwd HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"},
        {"the absolute form",
         "GET http://127.0.0.1/catalogue.json HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"},
        {"a range", get + "Range: bytes=10-19\r\n\r\n"},
        {"a suffix range", get + "Range: bytes=-5\r\n\r\n"},
        {"a range past the end", get + "Range: bytes=5000-\r\n\r\n"},
        {"a range that ends before it starts", get + "Range: bytes=5-2\r\n\r\n"},
        {"a range under the tag", get + "Range: bytes=10-\r\nIf-Range: {etag}\r\n\r\n"},
        {"a range under the date", get + "Range: bytes=10-\r\nIf-Range: {date}\r\n\r\n"},
        {"a range under another tag", get + "Range: bytes=10-\r\nIf-Range: \"other\"\r\n\r\n"},
        {"not modified", get + "If-None-Match: {etag}\r\n\r\n"},
        {"modified", get + "If-None-Match: \"other\"\r\n\r\n"},
        {"not modified since", get + "If-Modified-Since: {date}\r\n\r\n"},
        {"modified since", get + "If-Modified-Since: {old}\r\n\r\n"},
        {"the tag wins over the date", get + "If-None-Match: {etag}\r\nIf-Modified-Since: {old}\r\n\r\n"},
        {"another tag wins over the date", get + "If-None-Match: \"other\"\r\nIf-Modified-Since: {date}\r\n\r\n"},
        {"if it matches", get + "If-Match: {etag}\r\n\r\n"},
        {"if it matches another", get + "If-Match: \"other\"\r\n\r\n"},
        {"if unmodified since long ago", get + "If-Unmodified-Since: {old}\r\n\r\n"},
        {"if unmodified since its date", get + "If-Unmodified-Since: {date}\r\n\r\n"},
        {"a POST",
         "POST /catalogue.json HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"},
        {"two lengths", getBody + "Content-Length: 0\r\nContent-Length: 5\r\n\r\nhello"},
        {"a length beside chunked", getBody + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n"},
        {"an unknown coding", getBody + "Transfer-Encoding: whatever\r\n\r\n"},
        {"a coding that is known but not final", getBody + "Transfer-Encoding: gzip\r\n\r\n"},
        {"a space before a colon", get + "X-Field : 1\r\n\r\n"},
        {"no Host", "GET /catalogue.json HTTP/1.1\r\nConnection: close\r\n\r\n"},
        {"a doubled Host", get + "Host: 127.0.0.2\r\n\r\n"},
        {"a malformed Host", "GET /catalogue.json HTTP/1.1\r\nHost: a b\r\nConnection: close\r\n\r\n"},
    };
    // What a client acts on; Date, Server and the ETag's own text differ by nature.
    const char* compared[] = {"content-length", "content-range", "content-type", "last-modified"};

    // Validators are kept per server because the ETag texts differ: nginx's tag sent to
    // addon-serve would match nothing, and "not modified" would turn into a full answer.
    struct Side {
        int port;
        std::string etag;
        std::string date;
    };
    // The order matters: index 0 is nginx and index 1 is addon-serve in the loop over the cases.
    Side sides[2] = {{nginxPort, "", ""}, {ourPort, "", ""}};
    for (Side& side : sides) {
        const Answer first = Ask(side.port, get + "\r\n");
        side.etag = first.Field("etag");
        side.date = first.Field("last-modified");
        ASSERT_EQ(first.status, "200");
    }
    // Keys such as "a folder/status" for the table rows that were reached, checked against the
    // whole table at the end.
    std::vector<std::string> seen;
    for (const NginxCase& c : cases) {
        const Answer theirs = Ask(sides[0].port, Filled(c.request, sides[0].etag, sides[0].date));
        const Answer mine = Ask(sides[1].port, Filled(c.request, sides[1].etag, sides[1].date));
        // Compares one value of the two answers. A listed difference is held to both recorded
        // values; anything unlisted must be equal. The expectations do not stop the test, so one
        // run reports all the differences.
        auto judge = [&](const std::string& what, const std::string& nginxValue, const std::string& ourValue) {
            // Both names are C strings, so one side is made a std::string to compare the text and
            // not the pointers.
            const auto accepted =
                std::find_if(std::begin(AcceptedDifferences), std::end(AcceptedDifferences),
                             [&](const Accepted& a) { return c.name == std::string(a.caseName) && what == a.what; });
            if (accepted != std::end(AcceptedDifferences)) {
                // Noted before the values are checked, so a changed answer is reported as changed
                // and not also as a row that no case met.
                seen.push_back(std::string(c.name) + "/" + what);
                EXPECT_EQ(nginxValue, accepted->nginx) << c.name << ": nginx's " << what << " changed";
                EXPECT_EQ(ourValue, accepted->ours) << c.name << ": addon-serve's " << what << " changed";
                return;
            }
            EXPECT_EQ(ourValue, nginxValue) << c.name << ": " << what << " differs from nginx's";
        };
        judge("status", theirs.status, mine.status);
        // Which fields count follows nginx's status, not addon-serve's. For "a range past the end"
        // a 416 from nginx leaves only content-range to compare, as the length and type describe
        // the error page.
        for (const char* field : compared) {
            // Error pages are each server's own.
            if (theirs.status[0] != '2' && theirs.status != "304" && std::string(field) != "content-range") continue;
            judge(field, theirs.Field(field), mine.Field(field));
        }
        // Both tag every file answer, and a 304 with the tag it was asked about.
        if (theirs.status == "200" || theirs.status == "206" || theirs.status == "304") {
            EXPECT_NE(mine.Field("etag"), "<none>") << c.name;
            EXPECT_EQ(theirs.Field("etag") != "<none>", true) << c.name;
        }
        // A refused framing closes the connection on both sides.
        if (theirs.status == "400" || theirs.status == "501") {
            // Tells most for the requests built from getBody, which do not themselves ask for the
            // connection to be closed.
            EXPECT_EQ(mine.Field("connection"), "close") << c.name;
        }
    }
    // Keeps the table from going stale: a row whose case was renamed, removed or no longer judged
    // on that field fails here.
    for (const Accepted& a : AcceptedDifferences) {
        EXPECT_NE(std::find(seen.begin(), seen.end(), std::string(a.caseName) + "/" + a.what), seen.end())
            << "a listed difference no case met: " << a.caseName << "/" << a.what;
    }
}

}  // namespace
