/*
 * A listener thread polls the loopback socket every 50 ms and starts a thread for each accepted
 * connection. Each connection thread reads up to the blank line that ends the headers, records the
 * request under the mutex, sends the handler's reply, then either closes the socket or keeps it in
 * held_. The destructor sets stopping_, which every loop checks within 50 ms. It joins the
 * listener thread, which first joins the connection threads, and only then closes the listener and
 * the held sockets.
 */
#include "loopback_server.h"

#include <stdexcept>

#include "sockets.h"

namespace quorvella::testing {

LoopbackServer::LoopbackServer(std::function<Reply(const std::string&)> handler)
    : handler_(std::move(handler)) {
  // ListenOnLoopback fills port_ through the pointer before Url or port can be used.
  listener_ = sockets::ListenOnLoopback(&port_);
  if (listener_ == sockets::kNoSocket) throw std::runtime_error("cannot listen on 127.0.0.1");
  // The thread starts last so Serve sees handler_, listener_ and port_ already set.
  thread_ = std::thread([this] { Serve(); });
}

LoopbackServer::~LoopbackServer() {
  stopping_ = true;
  // Joining first means no thread can still be using the listener or a held socket when it is
  // closed.
  thread_.join();
  sockets::Close(listener_);
  for (sockets::Socket connection : held_) sockets::Close(connection);
}

std::string LoopbackServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> LoopbackServer::requests() const {
  // Returns a copy taken under the lock, because connection threads may append at the same time.
  std::lock_guard lock(mutex_);
  return requests_;
}

void LoopbackServer::Serve() {
  std::vector<std::thread> connections;
  while (!stopping_) {
    // The 50 ms wait keeps the loop checking stopping_; a blocking Accept would leave the
    // destructor's join waiting forever.
    if (!sockets::WaitReadable(listener_, 50)) continue;
    const sockets::Socket connection = sockets::Accept(listener_);
    if (connection != sockets::kNoSocket) {
      connections.emplace_back([this, connection] { Answer(connection); });
    }
  }
  for (std::thread& connection : connections) connection.join();
}

// One connection, on a thread of its own: browsers open connections they may never use.
void LoopbackServer::Answer(sockets::Socket connection) {
  std::string request;
  char buffer[4096];
  while (request.find("\r\n\r\n") == std::string::npos && !stopping_) {
    if (!sockets::WaitReadable(connection, 50)) continue;
    const long got = sockets::Receive(connection, buffer, sizeof(buffer));
    // A closed peer or a receive error ends the read; a connection that never completed its
    // headers is then closed without being recorded.
    if (got <= 0) break;
    request.append(buffer, static_cast<size_t>(got));
  }
  if (request.find("\r\n\r\n") == std::string::npos) {
    sockets::Close(connection);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
  }
  const Reply reply = handler_(request);
  // Loops because Send may take only part of the bytes each time.
  for (size_t sent = 0; sent < reply.bytes.size();) {
    const long put =
        sockets::Send(connection, reply.bytes.data() + sent, reply.bytes.size() - sent);
    if (put <= 0) break;
    sent += static_cast<size_t>(put);
  }
  if (reply.hang) {
    std::lock_guard lock(mutex_);
    held_.push_back(connection);
    return;
  }
  sockets::Close(connection);
}

std::string HttpReply(const std::string& status, const std::string& headers,
                      const std::string& body) {
  // HttpReply("200 OK", "", "hi") gives "HTTP/1.0 200 OK\r\n\r\nhi"; each header must end in CRLF,
  // and the added CRLF ends the header block.
  return "HTTP/1.0 " + status + "\r\n" + headers + "\r\n" + body;
}

}  // namespace quorvella::testing
