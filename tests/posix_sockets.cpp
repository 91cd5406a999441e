/*
 * Loopback sockets for tests, as POSIX descriptors: a listener on a port the kernel picks, a wait
 * for readability, then accept, receive, send and close. Failures come back as kNoSocket.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "sockets.h"

namespace quorvella::testing::sockets {

// Port zero lets the kernel choose a free port, read back by getsockname; on any failure the
// descriptor is closed and *port is left unwritten.
Socket ListenOnLoopback(uint16_t* port) {
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // never another address
  socklen_t length = sizeof(address);
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(listener, 16) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (listener >= 0) close(listener);
    return kNoSocket;
  }
  *port = ntohs(address.sin_port);
  return listener;
}

bool WaitReadable(Socket socket, int milliseconds) {
  pollfd waiting{static_cast<int>(socket), POLLIN, 0};
  // A timeout (0) and an error (-1) both count as not readable.
  return poll(&waiting, 1, milliseconds) > 0;
}

Socket Accept(Socket listener) {
  const int connection = accept4(static_cast<int>(listener), nullptr, nullptr, SOCK_CLOEXEC);
  return connection < 0 ? kNoSocket : connection;
}

long Receive(Socket socket, char* buffer, size_t size) {
  return recv(static_cast<int>(socket), buffer, size, 0);
}

long Send(Socket socket, const char* data, size_t size) {
  // MSG_NOSIGNAL makes sending to a closed peer fail with EPIPE rather than raise SIGPIPE.
  return send(static_cast<int>(socket), data, size, MSG_NOSIGNAL);
}

void Close(Socket socket) {
  close(static_cast<int>(socket));
}

}  // namespace quorvella::testing::sockets
