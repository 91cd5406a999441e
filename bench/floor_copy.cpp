// The least a splitter can do on this machine: the book's bytes cut at even offsets into COUNT
// files named PREFIX0, PREFIX1 …, on two threads, each part with one open, its copy and a
// close. `copy` has the system copy the bytes (copy_file_range) without the program seeing them;
// `look` reads them into the program 128 KiB at a time, looks for 0x00 in them and writes them
// out, as any splitter that checks every byte must.
//
//   quorvella-floor-copy copy|look BOOK COUNT PREFIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

constexpr size_t kBufferBytes = 128 << 10;

bool CopyBySystem(int book, off_t from, off_t to, int part) {
  loff_t in = from;
  loff_t out = 0;
  while (in < to) {
    const ssize_t copied = copy_file_range(book, &in, part, &out, static_cast<size_t>(to - in), 0);
    if (copied <= 0) return false;
  }
  return true;
}

bool CopyLooking(int book, off_t from, off_t to, int part, std::atomic<long>& zeros) {
  std::vector<char> buffer(kBufferBytes);
  for (off_t at = from; at < to;) {
    const auto want = static_cast<size_t>(std::min<off_t>(kBufferBytes, to - at));
    const ssize_t got = pread(book, buffer.data(), want, at);
    if (got <= 0) return false;
    const char* end = buffer.data() + got;
    for (const char* p = buffer.data();
         (p = static_cast<const char*>(std::memchr(p, 0, static_cast<size_t>(end - p))));) {
      ++zeros;
      ++p;
    }
    if (pwrite(part, buffer.data(), static_cast<size_t>(got), at - from) != got) return false;
    at += got;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 || (std::string_view(argv[1]) != "copy" && std::string_view(argv[1]) != "look")) {
    std::fputs("usage: quorvella-floor-copy copy|look BOOK COUNT PREFIX\n", stderr);
    return 2;
  }
  const bool look = std::string_view(argv[1]) == "look";
  const int count = std::stoi(argv[3]);
  const int book = open(argv[2], O_RDONLY);
  struct stat status {};
  if (book < 0 || fstat(book, &status) != 0 || count < 1) {
    std::perror(argv[2]);
    return 1;
  }
  std::atomic<long> zeros{0};
  std::atomic<bool> failed{false};
  const auto copy_every_other = [&](int first) {
    for (int i = first; i < count; i += 2) {
      const off_t from = status.st_size * i / count;
      const off_t to = status.st_size * (i + 1) / count;
      const std::string name = argv[4] + std::to_string(i);
      const int part = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const bool copied = part >= 0 && (look ? CopyLooking(book, from, to, part, zeros)
                                             : CopyBySystem(book, from, to, part));
      if (part < 0 || !copied || close(part) != 0) failed = true;
    }
  };
  std::thread other(copy_every_other, 1);
  copy_every_other(0);
  other.join();
  if (failed) std::fputs("quorvella-floor-copy: a part could not be written\n", stderr);
  return failed ? 1 : 0;
}
