#include "split/encodings/codec.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "split/encodings/double_byte_table.h"
#include "split/encodings/part_header.h"
#include "split/encodings/unicode.h"
#include "values/characters.h"
#include "values/code_page.h"

namespace quorvella {
namespace {

constexpr std::string_view kHeaderUtf8 = "本书使用<Quorvella>分割";
// Big5 has no 书: its header is written in traditional characters.
constexpr std::string_view kTraditionalHeaderUtf8 = "本書使用<Quorvella>分割";

}  // namespace

const Codec& Codec::Of(Encoding encoding) {
  static const Codec kCodecs[] = {Codec(Encoding::kGbk), Codec(Encoding::kUtf8),
                                  Codec(Encoding::kUtf16Le), Codec(Encoding::kUtf16Be),
                                  Codec(Encoding::kBig5)};
  return kCodecs[static_cast<size_t>(encoding)];
}

Codec::Codec(Encoding encoding) : encoding_(encoding) {
  switch (encoding) {
    case Encoding::kGbk:
      name_ = "GBK";
      other_name_ = "GB18030";
      break;
    case Encoding::kUtf8:
      name_ = "UTF-8";
      mark_ = "\xEF\xBB\xBF";
      break;
    case Encoding::kUtf16Le:
      name_ = "UTF-16LE";
      mark_ = "\xFF\xFE";
      break;
    case Encoding::kUtf16Be:
      name_ = "UTF-16BE";
      mark_ = "\xFE\xFF";
      break;
    case Encoding::kBig5:
      name_ = "Big5";
      other_name_ = "CP950";
      break;
  }
  unit_ = encoding == Encoding::kUtf16Le || encoding == Encoding::kUtf16Be ? 2 : 1;
  big_endian_ = encoding == Encoding::kUtf16Be;
  two_byte_code_page_ = encoding == Encoding::kGbk || encoding == Encoding::kBig5;
  cr_ = *FromUtf8("\r");
  lf_ = *FromUtf8("\n");
  crlf_ = cr_ + lf_;
  // The header is the system's own text: the same bytes as the code page's in GBK.
  const std::string header = encoding == Encoding::kGbk    ? std::string(kPartHeader.view())
                             : encoding == Encoding::kBig5 ? *FromUtf8(kTraditionalHeaderUtf8)
                                                           : *FromUtf8(kHeaderUtf8);
  const std::string mark(mark_);
  for (const bool marked : {false, true}) {
    const std::string start = marked ? mark : std::string();
    prefixes_[marked][false] = {start, start, start};
    prefixes_[marked][true] = {start + header, start + header + lf_, start + header + crlf_};
  }
}

std::optional<Encoding> Codec::Named(std::string_view name) {
  const auto same = [name](std::string_view known) {
    return !known.empty() && known.size() == name.size() &&
           std::equal(known.begin(), known.end(), name.begin(), [](char a, char b) {
             return std::tolower(static_cast<unsigned char>(a)) ==
                    std::tolower(static_cast<unsigned char>(b));
           });
  };
  for (const Encoding encoding :
       {Encoding::kGbk, Encoding::kUtf8, Encoding::kUtf16Le, Encoding::kUtf16Be, Encoding::kBig5}) {
    const Codec& codec = Of(encoding);
    if (same(codec.name()) || same(codec.other_name_)) return encoding;
  }
  return std::nullopt;
}

std::string_view Codec::Prefix(bool marked, bool with_header, HeaderBreak header_break) const {
  return prefixes_[marked && !mark_.empty()][with_header][static_cast<size_t>(header_break)];
}

uint32_t Codec::UnitAt(const unsigned char* bytes) const {
  if (unit_ == 1) return bytes[0];
  return Utf16Unit(bytes[0], bytes[1], big_endian_);
}

namespace {

// How many bytes of 0x80 and above stand just before `end` in `bytes`, counting one more when
// they reach the first byte and it is a character's second byte: odd when the byte at `end`
// is a second byte itself.
int64_t HighRunBefore(std::string_view bytes, size_t end, bool second_byte_first) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const int64_t start = HighRunStart(data, 0, static_cast<int64_t>(end));
  return static_cast<int64_t>(end) - start + (start == 0 && second_byte_first ? 1 : 0);
}

}  // namespace

bool Codec::SecondByteAfter(std::string_view bytes, bool second_byte_first) const {
  if (!two_byte_code_page_) return false;
  if (bytes.empty()) return second_byte_first;
  return HighRunBefore(bytes, bytes.size(), second_byte_first) % 2 == 1;
}

int64_t Codec::FindLineFeed(std::string_view bytes, size_t from, int64_t bytes_start,
                            bool second_byte_first) const {
  for (size_t at = from; at < bytes.size(); ++at) {
    const void* feed = std::memchr(bytes.data() + at, '\n', bytes.size() - at);
    if (!feed) return -1;
    at = static_cast<size_t>(static_cast<const char*>(feed) - bytes.data());
    // In a two-byte code page a byte of 0x80 or above begins a character, whatever its second
    // byte: a line feed after an odd run of them belongs to the character before it.
    if (two_byte_code_page_ && HighRunBefore(bytes, at, second_byte_first) % 2 == 1) continue;
    if (unit_ == 1) return bytes_start + static_cast<int64_t>(at);
    // The 0A byte is a feed unit's low half: first in little-endian order, second in big.
    const size_t unit_at = big_endian_ ? at - 1 : at;
    if (big_endian_ && at == 0) continue;
    if ((bytes_start + static_cast<int64_t>(unit_at)) % 2 != 0 || unit_at + 1 >= bytes.size()) {
      continue;
    }
    if (bytes[big_endian_ ? unit_at : unit_at + 1] == 0) {
      return bytes_start + static_cast<int64_t>(unit_at);
    }
  }
  return -1;
}

std::optional<size_t> Codec::Decode(std::string_view line, char32_t* out, size_t room) const {
  if (utf8()) return DecodeUtf8(line, out, room);
  if (unit_ == 2) return DecodeUtf16(line, big_endian_, out, room);
  // A two-byte code page by the table of its codes, as far as `room` goes; a line with a code
  // the table lacks (GB18030's four-byte ones, bytes that are no character) as the system's
  // converter reads it whole.
  const std::vector<char32_t>& table = DoubleByteTable(encoding_);
  size_t count = 0;
  for (size_t at = 0; count < room; ++count) {
    if (at == line.size()) return count;
    const auto lead = static_cast<unsigned char>(line[at]);
    if (lead < 0x80) {
      out[count] = lead;
      ++at;
      continue;
    }
    const char32_t character =
        at + 1 < line.size() ? table[lead << 8 | static_cast<unsigned char>(line[at + 1])] : 0;
    if (character == 0) break;
    out[count] = character;
    at += 2;
  }
  if (count == room) return count;
  const std::optional<std::string> utf8 = CodePageToUtf8(encoding_, line);
  if (!utf8) return std::nullopt;
  return DecodeUtf8(*utf8, out, room);
}

bool Codec::HoldsOnlyCharacters(const SharedBytes& text) const {
  if (!checked_whole()) return true;
  bool valid = true;
  bool lead_open = false;  // the piece before ended in a first byte
  const bool read = text.Stream(0, text.size(), [&](const char* data, size_t size) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    size_t at = 0;
    if (lead_open) {
      valid = IsBig5Trail(bytes[0]);
      lead_open = false;
      at = 1;
    }
    for (; at < size && valid; ++at) {
      if (bytes[at] < 0x80) continue;
      if (!IsBig5Lead(bytes[at])) {
        valid = false;
      } else if (at + 1 == size) {
        lead_open = true;
      } else {
        valid = IsBig5Trail(bytes[++at]);
      }
    }
    return valid;
  });
  return read && valid && !lead_open;
}

std::vector<std::string> Codec::FormsOf(char32_t c) const {
  std::vector<std::string> forms;
  if (encoding_ == Encoding::kBig5) return forms;
  const std::string utf8 = EncodeUtf8(std::u32string_view(&c, 1));
  const std::optional<std::string> own = FromUtf8(utf8);
  if (own && !own->empty()) forms.push_back(*own);
  if (!two_byte_code_page_) return forms;
  const auto add = [&](std::string form) {
    if (std::find(forms.begin(), forms.end(), form) == forms.end()) forms.push_back(form);
  };
  // A byte of 0x80 or above that the system's converter reads alone (the euro sign in code
  // page 936), and the two-byte codes of the table Decode reads by.
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const std::string alone(1, static_cast<char>(byte));
    if (CodePageToUtf8(encoding_, alone) == utf8) add(alone);
  }
  const std::vector<char32_t>& table = DoubleByteTable(encoding_);
  for (size_t code = 0; code < table.size(); ++code) {
    if (table[code] == c) add({static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)});
  }
  return forms;
}

std::optional<std::string> Codec::FromUtf8(std::string_view utf8) const {
  if (encoding_ == Encoding::kBig5) return Big5FromUtf8(utf8);
  if (!two_byte_code_page_) return Utf8To(std::string(utf8), encoding_);
  const std::optional<Text> text = quorvella::FromUtf8(utf8);
  if (!text) return std::nullopt;
  return text->str();
}

std::optional<std::string> Codec::FromCodePage(const Text& text) const {
  if (encoding_ == Encoding::kGbk) return text.str();
  if (encoding_ == Encoding::kBig5) {
    const std::optional<std::string> utf8 = ToUtf8(text);
    return utf8 ? Big5FromUtf8(*utf8) : std::nullopt;
  }
  const std::optional<std::string> utf8 = ToUtf8(text);
  if (!utf8) return std::nullopt;
  return Utf8To(*utf8, encoding_);
}

}  // namespace quorvella
