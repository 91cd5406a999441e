// Writes a book of one of the shapes that make a split's searches work hardest: long runs of
// two-byte or four-byte characters, long lines or none. The same arguments always give the
// same bytes.
//
//   quorvella-make-shape SHAPE BYTES OUTPUT
//
// SHAPE: long-lines  two-byte characters only, lines of 1 to 16 MiB, CRLF
//        one-line    two-byte characters only, one line ending in CRLF
//        no-break    two-byte characters only, no line break at all
//        four-byte   GB18030 four-byte characters only, lines of 1 to 16 MiB, CRLF
//        same-heading          nothing but lines 第一章, LF (GBK)
//        alternating-headings  第一章 and 第二章 by turns, LF (GBK)
//        numbered-headings     第1章, 第2章 … one a line, LF (GBK): a heading every 10 to 14 bytes

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

constexpr int64_t kMiB = 1 << 20;

struct Shape {
  const char* name;
  int character_bytes;
  int64_t shortest_line, longest_line;  // 0: one line for the whole book
  bool line_breaks;
};

constexpr Shape kShapes[] = {
    {"long-lines", 2, kMiB, 16 * kMiB, true},
    {"one-line", 2, 0, 0, true},
    {"no-break", 2, 0, 0, false},
    {"four-byte", 4, kMiB, 16 * kMiB, true},
};

class Characters {
 public:
  explicit Characters(int bytes) : bytes_(bytes) {}
  // Appends one character: a GBK hanzi (B0-F7, A1-FE) or a GB18030 four-byte form.
  void Append(std::string& out) {
    if (bytes_ == 2) {
      out += static_cast<char>(Between(0xB0, 0xF7));
      out += static_cast<char>(Between(0xA1, 0xFE));
    } else {
      out += static_cast<char>(Between(0x81, 0x84));
      out += static_cast<char>(Between(0x30, 0x39));
      out += static_cast<char>(Between(0x81, 0xFE));
      out += static_cast<char>(Between(0x30, 0x39));
    }
  }
  int64_t Between(int64_t low, int64_t high) {
    return std::uniform_int_distribution<int64_t>(low, high)(random_);
  }

 private:
  int bytes_;
  std::mt19937_64 random_{7};
};

}  // namespace

// Writes the heading shapes: lines that all read as chapter headings. True once written.
bool WriteHeadings(const char* name, int64_t size, std::FILE* out) {
  const std::string first = "\xb5\xda\xd2\xbb\xd5\xc2\n";   // 第一章
  const std::string second = "\xb5\xda\xb6\xfe\xd5\xc2\n";  // 第二章
  std::string block;
  for (int64_t written = 0, number = 1;; ++number) {
    std::string line = first;
    if (std::strcmp(name, "alternating-headings") == 0 && number % 2 == 0) line = second;
    if (std::strcmp(name, "numbered-headings") == 0) {
      line = "\xb5\xda" + std::to_string(number) + "\xd5\xc2\n";
    }
    if (written + static_cast<int64_t>(line.size()) > size) break;
    block += line;
    written += static_cast<int64_t>(line.size());
    if (block.size() >= static_cast<size_t>(kMiB)) {
      std::fwrite(block.data(), 1, block.size(), out);
      block.clear();
    }
  }
  std::fwrite(block.data(), 1, block.size(), out);
  return std::fclose(out) == 0;
}

int main(int argc, char** argv) {
  for (const char* headings : {"same-heading", "alternating-headings", "numbered-headings"}) {
    if (argc == 4 && std::strcmp(argv[1], headings) == 0) {
      std::FILE* out = std::fopen(argv[3], "wb");
      if (!out || !WriteHeadings(headings, std::atoll(argv[2]), out)) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[3]);
        return 1;
      }
      return 0;
    }
  }
  const Shape* shape = nullptr;
  for (const Shape& s : kShapes) {
    if (argc == 4 && std::strcmp(argv[1], s.name) == 0) shape = &s;
  }
  if (!shape) {
    std::fprintf(stderr,
                 "usage: %s long-lines|one-line|no-break|four-byte|same-heading|"
                 "alternating-headings|numbered-headings BYTES OUTPUT\n",
                 argv[0]);
    return 2;
  }
  const int64_t size = std::atoll(argv[2]);
  std::FILE* out = std::fopen(argv[3], "wb");
  if (size < 0 || !out) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[3]);
    return 1;
  }
  Characters characters(shape->character_bytes);
  const int64_t line_end = shape->line_breaks ? 2 : 0;
  std::string block;
  int64_t written = 0;
  int64_t line_left = 0;
  while (written + shape->character_bytes + line_end <= size) {
    if (line_left <= 0) {
      line_left = shape->shortest_line == 0
                      ? size - line_end
                      : characters.Between(shape->shortest_line, shape->longest_line);
    }
    characters.Append(block);
    written += shape->character_bytes;
    line_left -= shape->character_bytes;
    const bool last = written + shape->character_bytes + line_end > size;
    if (shape->line_breaks && (line_left <= 0 || last)) {
      block += "\r\n";
      written += 2;
      line_left = 0;
    }
    if (block.size() >= static_cast<size_t>(kMiB)) {
      std::fwrite(block.data(), 1, block.size(), out);
      block.clear();
    }
  }
  std::fwrite(block.data(), 1, block.size(), out);
  if (std::fclose(out) != 0) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[3]);
    return 1;
  }
  return 0;
}
