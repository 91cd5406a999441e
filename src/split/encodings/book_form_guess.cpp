#include "split/encodings/book_form_guess.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <initializer_list>
#include <string>

#include "split/encodings/codec.h"
#include "split/encodings/unicode.h"
#include "values/code_page.h"
#include "values/plain_text.h"

namespace quorvella {
namespace {

// What one pass over a book's bytes tells of its form, whether it sees all of them or only
// their start.
class FormEvidence {
 public:
  void Take(const char* data, size_t size) {
    little_.Take(data, size);
    big_.Take(data, size);
    if (utf8_ended_) return;
    // UTF-8 text ends at the first 0x00 or 0x1A byte: what follows is padding or no text.
    size_t text = size;
    for (const char ending : {'\x00', '\x1A'}) {
      if (const void* found = std::memchr(data, ending, text)) {
        text = static_cast<size_t>(static_cast<const char*>(found) - data);
        utf8_ended_ = true;
      }
    }
    utf8_.Take(data, text);
  }

  // Whether no byte still to come can change the decision: both byte orders of UTF-16 are ruled
  // out, and the UTF-8 text has ended or broken.
  bool Settled() const {
    return RuledOut(little_.findings()) && RuledOut(big_.findings()) &&
           (utf8_ended_ || !utf8_.valid());
  }

  // `whole`: every byte of the book was taken, or Settled.
  FormGuess Decide(int64_t size, bool whole) {
    if (whole) {
      little_.Finish({});
      big_.Finish({});
      utf8_.Finish({});
    }
    const FormTrust trust = whole ? FormTrust::kSettled : FormTrust::kGuessed;
    if (size % 2 == 0) {
      if (IsUtf16(little_.findings())) return {{Encoding::kUtf16Le, false}, trust};
      if (IsUtf16(big_.findings())) return {{Encoding::kUtf16Be, false}, trust};
    }
    if (utf8_.valid() && utf8_.multibyte()) return {{Encoding::kUtf8, false}, trust};
    // Bytes that are no UTF-8 settle it; plain ASCII may still be followed by UTF-8.
    return {{Encoding::kGbk, false}, utf8_.valid() ? trust : FormTrust::kSettled};
  }

 private:
  static bool RuledOut(const Utf16Findings& found) {
    return found.ends_text || found.break_in_high || found.unpaired;
  }

  static bool IsUtf16(const Utf16Findings& found) {
    return found.has_lf && found.zero_bytes >= 2 && !found.ends_text && !found.break_in_high &&
           !found.unpaired;
  }

  Utf16Check little_{false};
  Utf16Check big_{true};
  Utf8Check utf8_;
  bool utf8_ended_ = false;
};

std::optional<FormGuess> MarkedGuess(std::string_view bytes) {
  bool utf32 = false;
  const std::optional<Encoding> marked = MarkedEncoding(bytes, &utf32);
  if (utf32) return FormGuess{{}, FormTrust::kSettled, true};
  if (marked) return FormGuess{{*marked, true}, FormTrust::kSettled};
  return std::nullopt;
}

}  // namespace

namespace {

// Whether two bytes are one of Big5's characters as code page 950 defines them: symbols
// (A140-A3BF, and the euro sign A3E1), the frequent characters (A440-C67E) and the less
// frequent ones (C940-F9FE). Told by their codes, not by a converter, so that every system
// decides alike.
bool IsBig5Character(unsigned lead, unsigned trail) {
  if (!IsBig5Trail(trail)) return false;
  const unsigned code = lead << 8 | trail;
  return (code >= 0xA140 && code <= 0xA3BF) || code == 0xA3E1 ||
         (code >= 0xA440 && code <= 0xC67E) || (code >= 0xC940 && code <= 0xF9FE);
}

// Whether two bytes of Big5's form are where Hong Kong's characters (HKSCS) extend Big5:
// 8740-A0FE, C6A1-C8FE and F9D6-FEFE. A Cantonese book holds many.
bool IsHongKongCharacter(unsigned lead, unsigned trail) {
  const unsigned code = lead << 8 | trail;
  return (code >= 0x8740 && code <= 0xA0FE) || (code >= 0xC6A1 && code <= 0xC8FE) ||
         (code >= 0xF9D6 && code <= 0xFEFE);
}

// Whether two bytes are a character of Big5's form (a first byte of 0x81 to 0xFE, a second of
// 0x40 to 0x7E or 0xA1 to 0xFE): Big5's own characters, and those its extensions add (Hong
// Kong's, a publisher's own) that real books hold a few of.
bool HasBig5Form(unsigned lead, unsigned trail) {
  return IsBig5Lead(lead) && IsBig5Trail(trail);
}

// At most one character in this many of a Big5 book's start may be of an extension other than
// Hong Kong's: Big5 books hold a few in a thousand, GBK books read as Big5 one in twenty.
constexpr size_t kCharactersPerExtension = 100;
// The two-byte characters of a book's text that tell Big5 from GBK, however far the text
// begins in ASCII (a licence, an English preface).
constexpr size_t kCharactersLooked = 32 << 10;

// The characters most common in Chinese books: as the mainland writes them, and as Taiwan
// does (the Big5 books' way). By how many of a book's characters are among them when its bytes
// are read as Big5, and when they are read as GBK, a short book is told as well as a long one.
constexpr std::string_view kCommonSimplified =
    "的一是不了在人有我他这个们中来上大为和国地到以说时要就出会可"
    "也你对生能而子那得于着下自之年过发后作里用道行所然家种事成方"
    "多经么去法学如都同现当没动面起看定天分还进好小部其些主样理心"
    "她本前开但因只从想实日者意无力它与长把机十民第公此已工使情明"
    "知全三又关点正外将两高间由问很最重并手向头文体见被利什二等或"
    "新己身果加西月话合回特代内信表化老给世位次度门任常先海通教儿"
    "原东声提立及比员解水名真论处走义各入几口认条平气题活更别打女"
    "变四神总何数安少报才结反受目太量再感建务做接必场件计管期市直"
    "德命山金指克许统区保至队形社便空决笑听叫吃罢呢吗啊姐娘妈爷母"
    "夫";
constexpr std::string_view kCommonTraditional =
    "的一是不了在人有我他這個們中來上大為和國地到以說時要就出會可"
    "也你對生能而子那得於著下自之年過發後作裡用道行所然家種事成方"
    "多經麼去法學如都同現當沒動面起看定天分還進好小部其些主樣理心"
    "她本前開但因只從想實日者意無力它與長把機十民第公此已工使情明"
    "知全三又關點正外將兩高間由問很最重並手向頭文體見被利什二等或"
    "新己身果加西月話合回特代內信表化老給世位次度門任常先海通教兒"
    "原東聲提立及比員解水名真論處走義各入幾口認條平氣題活更別打女"
    "變四神總何數安少報才結反受目太量再感建務做接必場件計管期市直"
    "德命山金指克許統區保至隊形社便空決笑聽叫吃罷呢嗎啊姐娘媽爺母"
    "夫";

// The two-byte codes the common characters have in one code page.
class CommonCodes {
 public:
  // `characters` in UTF-8, each written in the code page by `encode` where it has a form of
  // two bytes there.
  template <typename Encode>
  CommonCodes(std::initializer_list<std::string_view> characters, Encode encode) {
    for (const std::string_view utf8 : characters) {
      for (size_t at = 0; at < utf8.size();) {
        size_t length = 1;
        while (at + length < utf8.size() &&
               (static_cast<unsigned char>(utf8[at + length]) & 0xC0) == 0x80) {
          ++length;
        }
        const std::optional<std::string> coded = encode(utf8.substr(at, length));
        if (coded && coded->size() == 2) {
          codes_.set(static_cast<unsigned char>((*coded)[0]) << 8 |
                     static_cast<unsigned char>((*coded)[1]));
        }
        at += length;
      }
    }
  }
  bool Holds(unsigned code) const { return codes_.test(code); }

 private:
  std::bitset<1 << 16> codes_;
};

const CommonCodes& CommonInBig5() {
  static const CommonCodes codes({kCommonTraditional},
                                 [](std::string_view utf8) { return Big5FromUtf8(utf8); });
  return codes;
}

const CommonCodes& CommonInGbk() {
  // A GBK book may be written in either form.
  static const CommonCodes codes(
      {kCommonSimplified, kCommonTraditional}, [](std::string_view utf8) {
        const std::optional<Text> text = FromUtf8(utf8);
        return text ? std::optional<std::string>(text->str()) : std::nullopt;
      });
  return codes;
}

// The first byte at or after `at` that is 0x80 or above or ends the text (0x00, 0x1A), or one
// before it; looks at eight bytes at a time, so that a long English start is passed quickly.
size_t SkipPlainBytes(const unsigned char* bytes, size_t at, size_t size) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kHighBits = 0x8080808080808080ULL;
  const auto has_zero_byte = [](uint64_t word) {
    return ((word - kOnes) & ~word & kHighBits) != 0;
  };
  for (; at + 8 <= size; at += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + at, sizeof word);
    if ((word & kHighBits) != 0 || has_zero_byte(word) || has_zero_byte(word ^ (0x1A * kOnes))) {
      break;
    }
  }
  return at;
}

// What the two-byte characters of a book's text say of Big5 and GBK.
struct TwoByteEvidence {
  bool big5_form = true;  // every one has Big5's form
  size_t characters = 0;
  size_t extensions = 0;   // of Big5's form, but neither Big5's own nor Hong Kong's
  size_t big5_common = 0;  // common characters when read as Big5,
  size_t gbk_common = 0;   // and when read as GBK
  // The old measure, for books with too few common characters either way: Big5's frequent
  // characters (A440-C67E) against GB2312's first level (B0A1-D7F9).
  size_t big5_frequent = 0;
  size_t gb2312_first = 0;

  void Take(unsigned lead, unsigned trail) {
    const unsigned code = lead << 8 | trail;
    if (!HasBig5Form(lead, trail)) {
      big5_form = false;
      return;
    }
    ++characters;
    if (!IsBig5Character(lead, trail) && !IsHongKongCharacter(lead, trail)) ++extensions;
    if (CommonInBig5().Holds(code)) ++big5_common;
    if (CommonInGbk().Holds(code)) ++gbk_common;
    if (code >= 0xA440 && code <= 0xC67E) ++big5_frequent;
    if (lead >= 0xB0 && trail >= 0xA1 && trail <= 0xFE && code <= 0xD7F9) ++gb2312_first;
  }

  // Nothing more can change what it says.
  bool Settled() const { return !big5_form || characters >= kCharactersLooked; }

  bool SaysBig5() const {
    if (!big5_form || characters == 0 || extensions * kCharactersPerExtension > characters) {
      return false;
    }
    // A book's own reading makes common characters (a third or more of them in most books),
    // the other reading rare ones: whichever makes more of them is the book's, however short.
    if (big5_common + gbk_common > 0) return big5_common > gbk_common;
    constexpr size_t kLeastFrequent = 3;
    return big5_frequent >= kLeastFrequent && big5_frequent >= 2 * gb2312_first;
  }
};

}  // namespace

FormGuess TellBig5(const FormGuess& guess, const SharedBytes& book) {
  if (guess.refused || guess.form.encoding != Encoding::kGbk) return guess;
  TwoByteEvidence evidence;
  int lead = -1;         // a first byte that ended the piece before
  bool stopped = false;  // by the text's end, or once the evidence is in
  const bool read = book.Stream(0, book.size(), [&](const char* data, size_t size) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    for (size_t at = 0; at < size; ++at) {
      if (lead >= 0) {
        evidence.Take(static_cast<unsigned>(lead), bytes[at]);
        lead = -1;
        if (evidence.Settled()) {
          stopped = true;
          return false;
        }
        continue;
      }
      at = SkipPlainBytes(bytes, at, size);
      if (at == size) break;
      if (EndsText(bytes[at])) {
        stopped = true;
        return false;
      }
      if (bytes[at] >= 0x80) lead = bytes[at];
    }
    return true;
  });
  if (!read && !stopped) return guess;  // the book could not be read
  if (!evidence.SaysBig5()) return guess;
  FormGuess big5 = guess;
  big5.form.encoding = Encoding::kBig5;
  return big5;
}

std::optional<Encoding> MarkedEncoding(std::string_view bytes, bool* utf32) {
  *utf32 = bytes.starts_with(std::string_view("\xFF\xFE\x00\x00", 4)) ||
           bytes.starts_with(std::string_view("\x00\x00\xFE\xFF", 4));
  if (*utf32) return std::nullopt;
  for (const Encoding encoding : {Encoding::kUtf8, Encoding::kUtf16Le, Encoding::kUtf16Be}) {
    if (bytes.starts_with(Codec::Of(encoding).mark())) return encoding;
  }
  return std::nullopt;
}

FormGuess GuessForm(std::string_view start, int64_t size) {
  if (std::optional<FormGuess> marked = MarkedGuess(start)) return *marked;
  FormEvidence evidence;
  evidence.Take(start.data(), start.size());
  return evidence.Decide(size, static_cast<int64_t>(start.size()) == size);
}

std::optional<FormGuess> DecideForm(const SharedBytes& book) {
  char start[4] = {};
  const int32_t peek = std::min<int32_t>(book.size(), sizeof start);
  if (!book.Read(0, peek, start)) return std::nullopt;
  if (std::optional<FormGuess> marked = MarkedGuess(std::string_view(start, peek))) {
    return *marked;
  }
  FormEvidence evidence;
  // Padding after a text can be long: the look stops once nothing can change its outcome.
  bool settled = false;
  const bool read = book.Stream(0, book.size(), [&](const char* data, size_t size) {
    evidence.Take(data, size);
    settled = evidence.Settled();
    return !settled;
  });
  if (!read && !settled) return std::nullopt;
  return evidence.Decide(book.size(), true);
}

std::optional<int32_t> FindTextEnd(const SharedBytes& bytes, Encoding encoding) {
  if (Codec::Of(encoding).two_byte_code_page()) {
    const std::optional<PlainTextEnd> end = FindPlainTextEnd(bytes);
    if (!end) return std::nullopt;
    return end->text_size;
  }
  const int unit = Codec::Of(encoding).unit();
  const int32_t whole_units = bytes.size() - bytes.size() % unit;
  const bool big_endian = Codec::Of(encoding).big_endian();
  std::optional<int32_t> end;
  int64_t offset = 0;  // of the current piece
  // Pieces come in any size: a unit may begin in one and end in the next.
  int carried = -1;
  const bool read = bytes.Stream(0, whole_units, [&](const char* piece, size_t size) {
    const auto* data = reinterpret_cast<const unsigned char*>(piece);
    if (unit == 1) {
      for (size_t i = 0; i < size; ++i) {
        if (EndsText(data[i])) {
          end = static_cast<int32_t>(offset + static_cast<int64_t>(i));
          return false;
        }
      }
      offset += static_cast<int64_t>(size);
      return true;
    }
    for (size_t i = 0; i < size; ++i) {
      const int64_t at = offset + static_cast<int64_t>(i);
      if (at % 2 == 0) {
        carried = data[i];
        continue;
      }
      const uint16_t value = Utf16Unit(static_cast<unsigned char>(carried), data[i], big_endian);
      if (EndsText(value)) {
        end = static_cast<int32_t>(at - 1);
        return false;
      }
    }
    offset += static_cast<int64_t>(size);
    return true;
  });
  if (end) return end;
  if (!read) return std::nullopt;
  return whole_units;
}

}  // namespace quorvella
