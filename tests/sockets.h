#pragma once

#include <cstddef>
#include <cstdint>

namespace quorvella::testing::sockets {

// The few socket calls the tests' HTTP server makes, on each system's own API:
// posix_sockets.cpp and windows_sockets.cpp.

using Socket = intptr_t;
constexpr Socket kNoSocket = -1;

// A socket listening on 127.0.0.1 on a port of the system's choosing, given in `port`.
Socket ListenOnLoopback(uint16_t* port);
// Whether `socket` has something to read (or to accept) within `milliseconds`.
bool WaitReadable(Socket socket, int milliseconds);
Socket Accept(Socket listener);
// Bytes received or sent; 0 or less when the connection ended or failed.
long Receive(Socket socket, char* buffer, size_t size);
long Send(Socket socket, const char* data, size_t size);
void Close(Socket socket);

}  // namespace quorvella::testing::sockets
