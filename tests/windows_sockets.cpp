/*
 * Winsock implementation of the test socket helpers: it listens on a system-chosen loopback port,
 * waits until a socket is readable, accepts, receives, sends and closes. Socket values convert to
 * and from SOCKET by plain casts, and only ListenOnLoopback starts Winsock.
 */
#include <winsock2.h>
// After winsock2.h, which it builds on.
#include <ws2tcpip.h>

#include "sockets.h"

namespace quorvella::testing::sockets {
namespace {

SOCKET Native(Socket socket) {
  return static_cast<SOCKET>(socket);
}

void StartWinsock() {
  // The static local runs WSAStartup once per process; a failure is ignored here and surfaces
  // later as failing socket calls.
  static const bool started = [] {
    WSADATA data{};
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  (void)started;
}

}  // namespace

Socket ListenOnLoopback(uint16_t* port) {
  StartWinsock();
  const SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // sin_port stays zero, so bind picks a free port, which getsockname then reads back into
  // address.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // never another address
  int length = sizeof(address);
  if (listener == INVALID_SOCKET ||
      bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(listener, 16) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // On any failure the socket is closed and *port is left unwritten.
    if (listener != INVALID_SOCKET) closesocket(listener);
    return kNoSocket;
  }
  *port = ntohs(address.sin_port);
  return static_cast<Socket>(listener);
}

bool WaitReadable(Socket socket, int milliseconds) {
  WSAPOLLFD waiting{Native(socket), POLLRDNORM, 0};
  // A timeout (0) or SOCKET_ERROR (negative) both give false.
  return WSAPoll(&waiting, 1, milliseconds) > 0;
}

Socket Accept(Socket listener) {
  const SOCKET connection = accept(Native(listener), nullptr, nullptr);
  return connection == INVALID_SOCKET ? kNoSocket : static_cast<Socket>(connection);
}

long Receive(Socket socket, char* buffer, size_t size) {
  return recv(Native(socket), buffer, static_cast<int>(size), 0);
}

long Send(Socket socket, const char* data, size_t size) {
  return send(Native(socket), data, static_cast<int>(size), 0);
}

void Close(Socket socket) {
  closesocket(Native(socket));
}

}  // namespace quorvella::testing::sockets
