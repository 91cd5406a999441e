/*
 * Test helpers: turning UTF-8 written in a test into texts in the system's code page, moving
 * between UTF-8 and filesystem paths, building UTF-8 and UTF-16 bytes by hand, reading and writing
 * raw file bytes, and a fresh directory per test. TempDir builds its paths with U8Path and hands
 * them back as texts through G, so names pass through the code page as the program would see them.
 * FileWrite goes through StagedFile in order: Create, WriteAt for each part, Commit, then flushing
 * the folder; it returns false as soon as any step fails.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

#include "values/code_page.h"
#include "values/files.h"

namespace quorvella::testing {

Text G(std::string_view utf8) {
  std::optional<Text> text = FromUtf8(utf8);
  // A failed conversion is only a non-fatal test failure; the empty Text returned lets the test
  // run on.
  EXPECT_TRUE(text.has_value()) << "not convertible: " << utf8;
  return text.value_or(Text());
}

bool HasGb18030() {
  return FromUtf8("\xF0\x9F\x98\x80").has_value();  // 😀, outside GBK
}

std::filesystem::path U8Path(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

TempDir::TempDir() {
  // One generator, seeded once, serves every TempDir; create_directory gives false when the name
  // already exists, so a clash draws another name, up to 100 tries before throwing.
  static std::mt19937_64 random{std::random_device()()};
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    path_ = base / ("quorvella-test-" + std::to_string(random()));
    if (std::filesystem::create_directory(path_)) return;
  }
  throw std::runtime_error("cannot make a folder for the test");
}

TempDir::~TempDir() {
  // The error_code overloads keep the destructor from throwing; failures to loosen or remove are
  // ignored.
  std::error_code ignored;
  // Tests may leave read-only files and folders behind; make them removable first.
  for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(path_, ignored);
}

Text TempDir::TextPath(std::string_view utf8_name) const {
  // make_preferred turns slashes in the name into the platform's separator, so the text matches
  // paths as the program writes them.
  return G(Utf8Of((path_ / U8Path(utf8_name)).make_preferred()));
}

Text TempDir::Write(std::string_view utf8_name, std::string_view bytes) const {
  WriteFileBytes(path_ / U8Path(utf8_name), bytes);
  return TextPath(utf8_name);
}

std::vector<std::string> TempDir::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(Utf8Of(entry.path().filename()));
  }
  // Directory iteration order is unspecified; sorting makes the list comparable.
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Utf8OfCharacter(char32_t c) {
  if (c < 0x80) return std::string(1, static_cast<char>(c));
  if (c < 0x800) {
    return {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
  }
  // E.g. U+6C49: 0xE0|6, 0x80|0x31, 0x80|0x09 gives E6 B1 89. No range or surrogate check is made.
  if (c < 0x10000) {
    return {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
            static_cast<char>(0x80 | (c & 0x3F))};
  }
  return {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
          static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
}

bool FileWrite(const Text& name, std::initializer_list<ByteSet> parts) {
  if (name.empty()) return false;
  StagedFile file;
  if (!file.Create(name)) return false;
  int64_t offset = 0;
  for (const ByteSet& part : parts) {
    if (!file.WriteAt(offset, part.bytes().view())) return false;
    // Each part starts where the previous one ended, so the parts lie end to end.
    offset += part.bytes().size();
  }
  if (!file.Commit()) return false;
  return FlushFolderOf(name) == kNoFileError;
}

std::string Utf16Of(std::u32string_view characters, bool big_endian) {
  std::string out;
  const auto append = [&out, big_endian](uint32_t unit) {
    const auto high = static_cast<char>(unit >> 8);
    const auto low = static_cast<char>(unit & 0xFF);
    out += big_endian ? std::string{high, low} : std::string{low, high};
  };
  for (const char32_t c : characters) {
    if (c >= 0x10000) {
      // E.g. U+1F600: 0xF600>>10 = 0x3D and 0xF600&0x3FF = 0x200, giving D83D then DE00.
      append(0xD800 + ((c - 0x10000) >> 10));
      append(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      append(c);
    }
  }
  return out;
}

std::string Utf16OfUtf8(std::string_view utf8, bool big_endian) {
  std::u32string characters;
  for (size_t at = 0; at < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    // Length comes from the lead byte alone, with no check of continuation bytes; the mask keeps
    // 5, 4 or 3 payload bits for lengths 2, 3 and 4.
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    // A sequence cut short by the string's end yields the bits read so far.
    for (size_t i = 1; i < length && at + i < utf8.size(); ++i) {
      code = (code << 6) | (static_cast<unsigned char>(utf8[at + i]) & 0x3F);
    }
    characters += code;
    at += length;
  }
  return Utf16Of(characters, big_endian);
}

}  // namespace quorvella::testing
