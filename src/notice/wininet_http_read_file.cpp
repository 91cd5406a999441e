// HttpReadFile on WinInet, with the calls, flags and buffers the reader has always used, and
// two things it lacked: a body is kept to its first 4 MiB, and the connection and each wait for
// bytes give up after the time-outs asked for.

#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "notice/http_read_file.h"

namespace quorvella {
namespace {

constexpr const char* kAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
constexpr const char kExtraHeaders[] = "Accept: */*\r\n\r\n";
constexpr DWORD kRequestFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE;
constexpr DWORD kUnknownLengthChunk = 10240;
constexpr DWORD kLargestChunk = 102400;
constexpr DWORD kLengthBuffer = 32;
constexpr DWORD kFirstUrlBuffer = 2084;
constexpr size_t kMostBodyBytes = 4 << 20;

// The process-wide internet handle, opened by the first fetch that needs it.
HINTERNET internet = nullptr;

class Handle {
 public:
  explicit Handle(HINTERNET handle) : handle_(handle) {}
  ~Handle() {
    if (handle_) InternetCloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HINTERNET get() const { return handle_; }

 private:
  HINTERNET handle_;
};

std::string Canonical(const std::string& url) {
  std::string canonical(kFirstUrlBuffer, '\0');
  DWORD size = kFirstUrlBuffer;
  if (!InternetCanonicalizeUrlA(url.c_str(), canonical.data(), &size, ICU_NO_ENCODE)) {
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return {};
    canonical.assign(size + 1, '\0');
    if (!InternetCanonicalizeUrlA(url.c_str(), canonical.data(), &size, ICU_NO_ENCODE)) return {};
  }
  canonical.resize(size);
  return canonical;
}

// The chunk size from the Content-Length header: its number + 1, at most 102400; else 10240.
DWORD ChunkSize(HINTERNET request) {
  char length[kLengthBuffer] = {};
  DWORD size = kLengthBuffer;
  if (!HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH, length, &size, nullptr)) {
    return kUnknownLengthChunk;
  }
  const long long n = std::atoll(length);
  return n > 0 ? static_cast<DWORD>(std::min<long long>(n + 1, kLargestChunk))
               : kUnknownLengthChunk;
}

}  // namespace

void HttpInitialize() {}

ByteSet HttpReadFile(const Text& url, const HttpTimeouts& timeouts) {
  if (url.empty()) return {};
  const std::string canonical = Canonical(url.str());
  if (canonical.empty()) return {};
  char host[INTERNET_MAX_HOST_NAME_LENGTH + 1] = {};
  char user[INTERNET_MAX_USER_NAME_LENGTH + 1] = {};
  char password[INTERNET_MAX_PASSWORD_LENGTH + 1] = {};
  std::vector<char> path(canonical.size() + 1, '\0');
  URL_COMPONENTSA parts{};
  parts.dwStructSize = sizeof parts;
  parts.lpszHostName = host;
  parts.dwHostNameLength = sizeof host;
  parts.lpszUserName = user;
  parts.dwUserNameLength = sizeof user;
  parts.lpszPassword = password;
  parts.dwPasswordLength = sizeof password;
  parts.lpszUrlPath = path.data();
  parts.dwUrlPathLength = static_cast<DWORD>(path.size());
  if (!InternetCrackUrlA(canonical.c_str(), 0, 0, &parts)) return {};
  DWORD flags = kRequestFlags;
  if (parts.nScheme == INTERNET_SCHEME_HTTPS) flags |= INTERNET_FLAG_SECURE;
  if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) return {};

  if (!internet) internet = InternetOpenA(kAgent, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  if (!internet) return {};
  DWORD connect_ms = static_cast<DWORD>(timeouts.connect.count() * 1000);
  DWORD idle_ms = static_cast<DWORD>(timeouts.idle.count() * 1000);
  InternetSetOptionA(internet, INTERNET_OPTION_CONNECT_TIMEOUT, &connect_ms, sizeof connect_ms);
  InternetSetOptionA(internet, INTERNET_OPTION_RECEIVE_TIMEOUT, &idle_ms, sizeof idle_ms);
  InternetSetOptionA(internet, INTERNET_OPTION_SEND_TIMEOUT, &idle_ms, sizeof idle_ms);
  Handle connection(
      InternetConnectA(internet, host, parts.nPort, user, password, INTERNET_SERVICE_HTTP, 0, 0));
  if (!connection.get()) return {};
  // The system's own proxy, with no proxy credentials of the reader's.
  INTERNET_PROXY_INFO proxy{INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr};
  InternetSetOptionA(internet, INTERNET_OPTION_PROXY, &proxy, sizeof proxy);
  char empty[1] = {};
  InternetSetOptionA(connection.get(), INTERNET_OPTION_PROXY_USERNAME, empty, 1);
  InternetSetOptionA(connection.get(), INTERNET_OPTION_PROXY_PASSWORD, empty, 1);

  std::string object(path.data());
  object = object.substr(0, object.find('#'));  // a fragment is never sent
  const char* accept[] = {"Accept: */* \r\n", nullptr};
  Handle request(HttpOpenRequestA(connection.get(), "GET", object.c_str(), "HTTP/1.0", nullptr,
                                  accept, flags, 0));
  if (!request.get()) return {};
  // On the request too: not every WinInet hands the session's time-outs on to its requests.
  InternetSetOptionA(request.get(), INTERNET_OPTION_CONNECT_TIMEOUT, &connect_ms,
                     sizeof connect_ms);
  InternetSetOptionA(request.get(), INTERNET_OPTION_RECEIVE_TIMEOUT, &idle_ms, sizeof idle_ms);
  InternetSetOptionA(request.get(), INTERNET_OPTION_SEND_TIMEOUT, &idle_ms, sizeof idle_ms);
  if (!HttpSendRequestA(request.get(), kExtraHeaders, sizeof kExtraHeaders - 1, nullptr, 0)) {
    return {};
  }
  std::string body;
  std::vector<char> chunk(ChunkSize(request.get()));
  // Each read asks only for what has arrived: a read of more waits to fill its buffer, and a
  // time-out meanwhile would lose the bytes it had.
  for (DWORD available = 0, got = 0; body.size() < kMostBodyBytes;) {
    if (!InternetQueryDataAvailable(request.get(), &available, 0, 0) || available == 0) break;
    const DWORD want = std::min<DWORD>(available, static_cast<DWORD>(chunk.size()));
    if (!InternetReadFile(request.get(), chunk.data(), want, &got) || got == 0) break;
    body.append(chunk.data(), std::min<size_t>(got, kMostBodyBytes - body.size()));
  }
  return ByteSet::Copy(body);
}

}  // namespace quorvella
