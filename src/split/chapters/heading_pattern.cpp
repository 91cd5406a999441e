#include "split/chapters/heading_pattern.h"

#include <boost/regex.hpp>
#include <utility>

#include "split/encodings/unicode.h"

namespace quorvella {
namespace {

// Characters as the library's wide strings hold them, in `*wide`: UTF-32, or UTF-16 where
// wchar_t has 16 bits.
void Wide(std::u32string_view characters, std::wstring* wide) {
  wide->clear();
  for (const char32_t c : characters) {
    if constexpr (sizeof(wchar_t) == 2) {
      if (c >= 0x10000) {
        wide->push_back(static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10)));
        wide->push_back(static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        continue;
      }
    }
    wide->push_back(static_cast<wchar_t>(c));
  }
}

// The character (from 1) that the wide unit at `units` begins or falls in.
size_t CharacterAt(const std::wstring& wide, size_t units) {
  size_t characters = 0;
  for (size_t at = 0; at < units && at < wide.size(); ++at) {
    const auto unit = static_cast<char32_t>(wide[at]);
    if (sizeof(wchar_t) == 2 && unit >= 0xDC00 && unit <= 0xDFFF) continue;  // a pair's second
    ++characters;
  }
  return characters + 1;
}

// The library's character classes, as the C++ library's classic locale has them (the same on
// every system), with the ideographic blank U+3000 a blank: the one Chinese books indent with,
// which \s must match.
class HeadingTraits : public boost::cpp_regex_traits<wchar_t> {
 public:
  bool isctype(wchar_t c, char_class_type classes) const {
    if (c == L'\u3000' && (classes & blank_classes_) != 0) return true;
    return boost::cpp_regex_traits<wchar_t>::isctype(c, classes);
  }

 private:
  const char_class_type blank_classes_ = BlankClasses();
  char_class_type BlankClasses() const {
    const wchar_t space[] = L"space";
    const wchar_t blank[] = L"blank";
    return lookup_classname(space, space + 5) | lookup_classname(blank, blank + 5);
  }
};

const char* Reason(boost::regex_constants::error_type code) {
  namespace rc = boost::regex_constants;
  switch (code) {
    case rc::error_brack:
      return "方括号 [ ] 不成对";
    case rc::error_paren:
    case rc::error_right_paren:
      return "圆括号 ( ) 不成对";
    case rc::error_brace:
      return "花括号 { } 不成对";
    case rc::error_badbrace:
      return "花括号 { } 中的次数无效";
    case rc::error_range:
      return "字符范围无效";
    case rc::error_ctype:
      return "字符类的名字无效";
    case rc::error_collate:
      return "排序元素的名字无效";
    case rc::error_escape:
      return "反斜杠 \\ 后的转义无效";
    case rc::error_backref:
      return "反向引用的组不存在";
    case rc::error_badrepeat:
      return "* + ? 或 { } 前没有可重复的内容";
    case rc::error_complexity:
    case rc::error_stack:
    case rc::error_space:
      return "规则太复杂";
    case rc::error_perl_extension:
      return "不认识的 (? 扩展";
    case rc::error_empty:
      return "规则为空";
    default:
      return "不是有效的正则表达式";
  }
}

// The character every match of a rule begins with, when the rule says so plainly: its first
// element is a character that stands for itself, not made optional, after ^ and \s* (or \s+)
// if any, and it has no alternatives. `*at_start`: the rule is ^ and that character, so every
// match begins the line with it.
std::optional<char32_t> LeadingCharacter(std::u32string_view rule, bool* at_start) {
  constexpr std::u32string_view kSpecial = U"\\.[](){}*+?|^$#";
  *at_start = false;
  if (rule.find(U'|') != std::u32string_view::npos) return std::nullopt;
  const bool anchored = rule.starts_with(U'^');
  if (anchored) rule.remove_prefix(1);
  const bool blanks = rule.starts_with(U"\\s*") || rule.starts_with(U"\\s+");
  if (blanks) rule.remove_prefix(3);
  if (rule.empty() || kSpecial.find(rule[0]) != std::u32string_view::npos) return std::nullopt;
  if (rule.size() > 1 && std::u32string_view(U"*?{").find(rule[1]) != std::u32string_view::npos) {
    return std::nullopt;
  }
  *at_start = anchored && !blanks;
  return rule[0];
}

}  // namespace

struct HeadingPattern::Compiled {
  boost::basic_regex<wchar_t, HeadingTraits> regex;
};

std::optional<HeadingPattern> HeadingPattern::Compile(std::string_view utf8,
                                                      PatternProblem* problem) {
  std::u32string characters(utf8.size(), U'\0');
  const std::optional<size_t> count = DecodeUtf8(utf8, characters.data(), characters.size());
  if (!count) {
    *problem = {1, "不是有效的 UTF-8 文本"};
    return std::nullopt;
  }
  characters.resize(*count);
  if (characters.empty()) {
    *problem = {1, Reason(boost::regex_constants::error_empty)};
    return std::nullopt;
  }
  std::wstring wide;
  Wide(characters, &wide);
  try {
    auto compiled = std::make_shared<Compiled>();
    compiled->regex.assign(wide, boost::regex_constants::perl);
    bool at_start = false;
    const std::optional<char32_t> leading = LeadingCharacter(characters, &at_start);
    return HeadingPattern(std::string(utf8), std::move(compiled), leading, at_start);
  } catch (const boost::regex_error& error) {
    *problem = {
        CharacterAt(wide, static_cast<size_t>(std::max<std::ptrdiff_t>(error.position(), 0))),
        Reason(error.code())};
    return std::nullopt;
  }
}

std::optional<bool> HeadingPattern::FoundIn(std::u32string_view line) const {
  // Kept from line to line: most lines are looked at once, and briefly, and a search that
  // made its own results would allocate them on every line.
  thread_local std::wstring wide;
  thread_local boost::match_results<const wchar_t*> found;
  Wide(line, &wide);
  try {
    return boost::regex_search(std::as_const(wide).data(), std::as_const(wide).data() + wide.size(),
                               found, compiled_->regex, boost::regex_constants::match_any);
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

std::string PatternProblemMessage(std::string_view typed, const PatternProblem& problem) {
  return "无效的标题规则“" + std::string(typed) + "”：第 " + std::to_string(problem.character) +
         " 个字符处，" + problem.reason;
}

}  // namespace quorvella
