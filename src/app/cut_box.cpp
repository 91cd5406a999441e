#include "app/cut_box.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "split/cuts/rule_amounts.h"
#include "values/characters.h"
#include "values/code_page.h"

namespace quorvella {
namespace {

constexpr std::string_view kEvery = "每";
// Every kind the chapter rules count in, simplified and traditional.
constexpr std::string_view kChapterWords[] = {"章", "回", "节", "節", "集", "篇", "话", "話", "幕"};

// `text` without the blanks around it.
std::string_view Trimmed(std::string_view text) {
  for (bool trimmed = true; trimmed;) {
    trimmed = false;
    for (std::string_view blank : kBlanksUtf8) {
      if (text.starts_with(blank)) {
        text.remove_prefix(blank.size());
        trimmed = true;
      }
      if (text.ends_with(blank)) {
        text.remove_suffix(blank.size());
        trimmed = true;
      }
    }
  }
  return text;
}

// UTF-8 with full-width letters and digits (U+FF01 to U+FF5E) as their ASCII forms.
std::string AsciiForms(std::string_view utf8) {
  std::string out;
  for (size_t at = 0; at < utf8.size();) {
    // U+FF01 to U+FF5E are EF BC 81 to EF BD 9E.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(utf8[at + i]); };
    if (at + 2 < utf8.size() && byte(0) == 0xEF && (byte(1) == 0xBC || byte(1) == 0xBD)) {
      const unsigned code = 0xFF00 + ((byte(1) & 0x03) << 6) + (byte(2) & 0x3F);
      if (code >= 0xFF01 && code <= 0xFF5E) {
        out.push_back(static_cast<char>(code - 0xFF00 + 0x20));
        at += 3;
        continue;
      }
    }
    out.push_back(utf8[at++]);
  }
  return out;
}

// The rule 每… names: nothing when it names none.
std::optional<CutRule> RuleNamed(std::string_view after_every) {
  const std::string rule = AsciiForms(Trimmed(after_every));
  for (std::string_view word : kChapterWords) {
    if (!std::string_view(rule).ends_with(word)) continue;
    const std::string_view number =
        Trimmed(std::string_view(rule).substr(0, rule.size() - word.size()));
    if (const std::optional<int64_t> chapters = ChaptersNamed(number)) {
      return CutRule{CutRule::Kind::kChapters, *chapters};
    }
    // 每2M章: whole chapters, at most a size to a part (a plain number is a count of chapters).
    if (const std::optional<int64_t> size = SizeNamed(number)) {
      return CutRule{CutRule::Kind::kWholeChapters, *size};
    }
    return std::nullopt;
  }
  if (const std::optional<int64_t> size = SizeNamed(rule)) {
    return CutRule{CutRule::Kind::kSize, *size};
  }
  return std::nullopt;
}

}  // namespace

Cut CutOfBox(const Text& typed) {
  const std::optional<std::string> utf8 = ToUtf8(typed);
  if (!utf8) return CountCut{typed};
  const std::string_view text = Trimmed(*utf8);
  if (!text.starts_with(kEvery)) return CountCut{typed};
  if (const std::optional<CutRule> rule = RuleNamed(text.substr(kEvery.size()))) return *rule;
  return CountCut{typed};
}

std::optional<Text> RuleProblemOfBox(const Text& typed) {
  const std::optional<std::string> utf8 = ToUtf8(typed);
  if (!utf8) return std::nullopt;
  const std::string_view text = Trimmed(*utf8);
  if (!text.starts_with(kEvery) || std::holds_alternative<CutRule>(CutOfBox(typed))) {
    return std::nullopt;
  }
  const std::string rule = AsciiForms(Trimmed(text.substr(kEvery.size())));
  for (std::string_view word : kChapterWords) {
    if (!std::string_view(rule).ends_with(word)) continue;
    const std::string number(Trimmed(std::string_view(rule).substr(0, rule.size() - word.size())));
    return FromUtf8Shown("无效的章数“" + number +
                         "”（每N章 的 N 是大于 0 的整数，如 每10章；每2M章 " +
                         "是每份至多 2M 的整章）");
  }
  if (rule.empty()) {
    return FromUtf8Shown("“每”后面要写章数或大小，如 每10章（按章节）或 每2M（按大小）");
  }
  return FromUtf8Shown("无效的大小“" + rule +
                       "”（大于 0 的整数，可带 K、M、G、KB、MB 或 GB，如 每2M、每500K）");
}

}  // namespace quorvella
