#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "values/byte_set.h"
#include "values/text.h"

namespace quorvella::testing {

// A text in the system's code page from UTF-8 written in a test.
Text G(std::string_view utf8);
// Raw bytes as a text; they must hold no 0.
inline Text T(std::string_view bytes) {
  return Text::Copy(bytes);
}

// Whether texts are held in GB18030 (four-byte characters included), not in GBK alone, as
// under Wine, which lacks code page 54936.
bool HasGb18030();

// A path from UTF-8 written in a test, and a path's UTF-8, whatever the system's own encoding.
std::filesystem::path U8Path(std::string_view utf8);
std::string Utf8Of(const std::filesystem::path& path);
// The UTF-8 bytes of one character, written by hand, not by the code under test.
std::string Utf8OfCharacter(char32_t character);
// Characters in UTF-16 (beyond U+FFFF as surrogate pairs), in either byte order; and UTF-8
// written in a test, in UTF-16. Written by hand, not by the code under test.
std::string Utf16Of(std::u32string_view characters, bool big_endian);
std::string Utf16OfUtf8(std::string_view utf8, bool big_endian);

// A fresh directory that is removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of `name` inside the directory, as a text.
  Text TextPath(std::string_view utf8_name) const;
  // Writes `bytes` into `name` and gives back its path as a text.
  Text Write(std::string_view utf8_name, std::string_view bytes) const;
  // The names of the files in the directory, sorted, in UTF-8.
  std::vector<std::string> Names() const;

 private:
  std::filesystem::path path_;
};

std::string ReadFileBytes(const std::filesystem::path& path);
// Writes the byte sets, in order, as the whole new content of the file `name` through a staged
// file, as the split writes a part: `name` is replaced only once the new content is complete.
// False when the name is empty or the file cannot be written; `name` then holds what it held
// before.
bool FileWrite(const Text& name, std::initializer_list<ByteSet> parts);
void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);

}  // namespace quorvella::testing
