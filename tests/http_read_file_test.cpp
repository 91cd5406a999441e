/*
 * Tests HttpReadFile against a LoopbackServer on 127.0.0.1. Each test gives the server a handler
 * that builds a raw HTTP/1.0 reply, fetches a URL from it, and checks the bytes that come back
 * and, where it matters, the raw request the server recorded. Every failure in these tests shows
 * as an empty result rather than an error.
 */
#include "notice/http_read_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include <string>

#include "loopback_server.h"
#include "test_support.h"

namespace quorvella {
namespace {

using testing::HttpReply;
using testing::LoopbackServer;
using testing::Reply;
using testing::T;

// Copies the ByteSet's view into a std::string so EXPECT_EQ can compare and print it, embedded NUL
// bytes included.
std::string Fetch(const std::string& url) {
  return std::string(HttpReadFile(T(url)).view());
}

class HttpReadFileTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, so HttpInitialize is called a single time for
  // every fetch below.
  static void SetUpTestSuite() { HttpInitialize(); }
};

TEST_F(HttpReadFileTest, SendsTheFixedRequestWithoutTheFragment) {
  LoopbackServer server([](const std::string&) { return Reply{HttpReply("200 OK", "", "hi")}; });
  EXPECT_EQ(Fetch(server.Url("/dir/page.html?a=1&b=%41#top")), "hi");
  ASSERT_EQ(server.requests().size(), 1u);
  const std::string request = server.requests()[0];
  // The request line keeps the path and query with escapes as written ("%41" is not turned into
  // "A") and drops "#top", so the fragment never reaches the server.
  EXPECT_EQ(request.substr(0, request.find("\r\n")), "GET /dir/page.html?a=1&b=%41 HTTP/1.0");
  for (const char* header :
       {"\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)\r\n",
        "\r\nAccept: */*\r\n"}) {
    // Each header is searched with its leading and trailing CRLF, so only a whole header line
    // matches, not a piece of another line.
    EXPECT_NE(request.find(header), std::string::npos) << header << request;
  }
#ifndef _WIN32
  // libcurl says "no cache" in headers; WinInet's reload flag decides what it sends itself.
  for (const char* header : {"\r\nPragma: no-cache\r\n", "\r\nCache-Control: no-cache\r\n"}) {
    EXPECT_NE(request.find(header), std::string::npos) << header << request;
  }
#endif
}

TEST_F(HttpReadFileTest, ReadsTheWholeBodyWhateverTheLengthHeaderSays) {
  const std::string large(300 * 1024, 'x');
  struct Case {
    std::string headers, body, expected;
  } cases[] = {
      {"Content-Length: 0\r\n", "", ""},
      {"", "no length", "no length"},
      {"Content-Length: abc\r\n", "not a number", "not a number"},
      {"Content-Length: 100\r\n", std::string(300, 'y'), std::string(300, 'y')},
      {"Content-Length: " + std::to_string(large.size()) + "\r\n", large, large},
      {"", std::string("nul\0inside", 10), std::string("nul\0inside", 10)},
  };
  // The body always comes back as sent, so a Content-Length that is zero, absent, not a number or
  // smaller than the body (100 declared, 300 sent) neither shortens nor fails the read.
  for (const Case& c : cases) {
    // The handler captures c by reference; the server is destroyed at the end of each pass,
    // joining its threads, before c moves on.
    LoopbackServer server(
        [&](const std::string&) { return Reply{HttpReply("200 OK", c.headers, c.body)}; });
    EXPECT_EQ(Fetch(server.Url("/")), c.expected) << c.headers;
  }
}

TEST_F(HttpReadFileTest, ErrorPagesAndRedirectsGiveTheirBodies) {
  LoopbackServer server([](const std::string& request) {
    // rfind(prefix, 0) == 0 is a starts-with test, since the search may begin only at position 0.
    if (request.rfind("GET /old", 0) == 0) {
      return Reply{HttpReply("302 Found", "Location: /new\r\n", "moved")};
    }
    if (request.rfind("GET /new", 0) == 0) return Reply{HttpReply("200 OK", "", "arrived")};
    return Reply{HttpReply("404 Not Found", "", "<html>no such page</html>")};
  });
  // The redirect is followed: fetching /old gives the body of /new, never "moved".
  EXPECT_EQ(Fetch(server.Url("/old")), "arrived");
  // A 404 still gives its body, so the result alone cannot tell an error page from content.
  EXPECT_EQ(Fetch(server.Url("/missing")), "<html>no such page</html>");
}

TEST_F(HttpReadFileTest, ABodyCutShortComesBackAsFarAsItCame) {
  LoopbackServer server([](const std::string&) {
    return Reply{HttpReply("200 OK", "Content-Length: 10000\r\n", std::string(5000, 'z'))};
  });
  // The server closes after 5000 of the 10000 announced bytes; those 5000 come back.
  EXPECT_EQ(Fetch(server.Url("/")), std::string(5000, 'z'));
}

TEST_F(HttpReadFileTest, AnEndlessBodyIsCutAtFourMiB) {
  // 6 << 20 is 6 MiB sent; the result stops at 4 << 20, which is 4194304 bytes.
  const std::string huge(6 << 20, 'h');
  LoopbackServer server([&](const std::string&) { return Reply{HttpReply("200 OK", "", huge)}; });
  EXPECT_EQ(HttpReadFile(T(server.Url("/"))).size(), 4 << 20);
}

TEST_F(HttpReadFileTest, FailuresGiveNothing) {
  EXPECT_EQ(Fetch(""), "");
  uint16_t closed_port;
  {
    // The server is destroyed at the end of this block and its listener closed, so its port no
    // longer accepts connections.
    LoopbackServer gone([](const std::string&) { return Reply{}; });
    closed_port = gone.port();
  }
  EXPECT_EQ(Fetch("http://127.0.0.1:" + std::to_string(closed_port) + "/"), "");
  EXPECT_EQ(Fetch("ftp://127.0.0.1/"), "");
  EXPECT_EQ(Fetch("not a url"), "");
}

// The time-outs are the reader's own; the test shortens them to a second.
TEST_F(HttpReadFileTest, AServerThatStopsSendingEndsTheReadWithWhatCame) {
  LoopbackServer server([](const std::string&) {
    // With hang set, the connection stays open after "partial" while 93 of the 100 announced bytes
    // are still owed, so only a time-out can end the read.
    return Reply{HttpReply("200 OK", "Content-Length: 100\r\n", "partial"), true};
  });
  const auto started = std::chrono::steady_clock::now();
  const ByteSet body =
      HttpReadFile(T(server.Url("/")), {std::chrono::seconds(1), std::chrono::seconds(1)});
  EXPECT_EQ(std::string(body.view()), "partial");
  // Twenty seconds is far above the one-second time-outs, so this fails only when the read waits
  // much longer than they allow.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
}

}  // namespace
}  // namespace quorvella
