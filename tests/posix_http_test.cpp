// A connection that is never made: Linux drops the first packet of a connection to a listener
// whose queue is full.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "notice/http_read_file.h"
#include "test_support.h"

namespace quorvella {
namespace {

using testing::T;

// A listener whose queue is full and never accepted: the kernel drops the connection's
// first packet, so the connection is never made.
TEST(PosixHttpReadFileTest, AConnectionNotMadeInTimeFails) {
  HttpInitialize();
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
  ASSERT_EQ(listen(listener, 0), 0);
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  std::vector<int> fillers;
  for (int i = 0; i < 4; ++i) {
    fillers.push_back(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    connect(fillers.back(), reinterpret_cast<sockaddr*>(&address), length);
  }
  usleep(100000);
  const auto started = std::chrono::steady_clock::now();
  const ByteSet body =
      HttpReadFile(T("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/"),
                   {std::chrono::seconds(1), std::chrono::seconds(1)});
  const auto took = std::chrono::steady_clock::now() - started;
  for (int filler : fillers) close(filler);
  close(listener);
  EXPECT_TRUE(body.empty());
  EXPECT_LT(took, std::chrono::seconds(20));
}

}  // namespace
}  // namespace quorvella
