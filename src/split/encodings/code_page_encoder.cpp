#include "split/encodings/code_page_encoder.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "split/encodings/codec.h"
#include "split/encodings/double_byte_table.h"
#include "split/encodings/unicode.h"

namespace quorvella {
namespace {

constexpr char32_t kFirstBeyondAscii = 0x80;
constexpr char32_t kPlaneEnd = 0x10000;
constexpr char32_t kRowSize = 256;

bool IsSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}

// The length of the character whose bytes begin `bytes` in the code page: GB18030's four-byte
// codes have a digit for their second byte.
size_t CharacterLength(Encoding code_page, std::string_view bytes) {
  if (static_cast<unsigned char>(bytes[0]) < 0x80) return 1;
  if (code_page == Encoding::kGbk && bytes.size() >= 4 && bytes[1] >= '0' && bytes[1] <= '9') {
    return 4;
  }
  return 2;
}

}  // namespace

const CodePageEncoder& CodePageEncoder::For(Encoding code_page) {
  if (code_page == Encoding::kBig5) {
    static const CodePageEncoder kBig5(Encoding::kBig5);
    return kBig5;
  }
  static const CodePageEncoder kGb18030(Encoding::kGbk);
  return kGb18030;
}

CodePageEncoder::CodePageEncoder(Encoding code_page)
    : code_page_(code_page), lengths_(kPlaneEnd, 0), bytes_(kPlaneEnd) {
  for (char32_t first = 0; first < kPlaneEnd; first += kRowSize) {
    std::u32string row;
    for (char32_t c = std::max(first, kFirstBeyondAscii); c < first + kRowSize; ++c) {
      if (!IsSurrogate(c)) row.push_back(c);
    }
    TakeRow(row);
  }
}

void CodePageEncoder::TakeRow(const std::u32string& row) {
  if (row.empty()) return;
  std::vector<std::string> characters = Converted(row);
  // A row with a character the code page lacks is converted a character at a time.
  if (characters.empty()) {
    for (char32_t c : row) {
      std::vector<std::string> one = Converted(std::u32string(1, c));
      characters.push_back(one.empty() ? std::string() : std::move(one.front()));
    }
  }
  for (size_t i = 0; i < row.size(); ++i) {
    const std::string& bytes = characters[i];
    lengths_[row[i]] = static_cast<uint8_t>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), bytes_[row[i]].begin());
  }
}

std::vector<std::string> CodePageEncoder::Converted(const std::u32string& text) const {
  // By the system's converter.
  const std::optional<std::string> bytes = Codec::Of(code_page_).FromUtf8(EncodeUtf8(text));
  if (!bytes) return {};
  std::vector<std::string> characters;
  for (size_t at = 0; at < bytes->size();) {
    const size_t length = CharacterLength(code_page_, std::string_view(*bytes).substr(at));
    if (at + length > bytes->size()) return {};
    characters.push_back(bytes->substr(at, length));
    at += length;
  }
  if (characters.size() != text.size()) return {};
  // Read back, the bytes must be the same characters.
  const std::optional<std::string> back = CodePageToUtf8(code_page_, *bytes);
  std::u32string read(text.size() + 1, U'\0');
  const std::optional<size_t> count =
      back ? DecodeUtf8(*back, read.data(), read.size()) : std::nullopt;
  if (!count || read.substr(0, *count) != text) return {};
  return characters;
}

bool CodePageEncoder::Append(char32_t character, bool two_bytes_at_most, std::string& out) const {
  if (character < kFirstBeyondAscii) {
    out.push_back(static_cast<char>(character));
    return true;
  }
  if (character >= kPlaneEnd) {
    // Beyond the plane only GB18030 has forms, of four bytes, looked up as they come.
    if (code_page_ != Encoding::kGbk || two_bytes_at_most) return false;
    const std::vector<std::string> bytes = Converted(std::u32string(1, character));
    if (bytes.empty()) return false;
    out += bytes.front();
    return true;
  }
  const uint8_t length = lengths_[character];
  if (length == 0 || (two_bytes_at_most && length > 2)) return false;
  out.append(bytes_[character].data(), length);
  return true;
}

}  // namespace quorvella
