#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quorvella {

// Why a heading rule cannot be read: where (the character, from 1, at which reading it stopped)
// and what is wrong there, in Chinese.
struct PatternProblem {
  size_t character = 0;
  std::string reason;  // UTF-8
};

// Why a rule typed in text the system cannot read is none (at its first character).
inline constexpr const char* kRuleNotText = "不是这个系统能读的文字";

// "无效的标题规则“…”：第 N 个字符处，…": why the rule `typed` (UTF-8) cannot be read, as the user
// is told.
std::string PatternProblemMessage(std::string_view typed, const PatternProblem& problem);

// A rule of the user's own for chapter headings: a regular expression in Perl's syntax, looked
// for anywhere in a line of the book decoded to Unicode (without its line break), the same in
// every encoding. Every line it is found in is a heading. Copies share the compiled rule, which
// may be matched from several threads at once.
class HeadingPattern {
 public:
  // No rule: the automatic choice of headings.
  HeadingPattern() = default;

  // The rule `utf8` compiled; nothing, with `*problem` said, when it is no regular expression.
  static std::optional<HeadingPattern> Compile(std::string_view utf8, PatternProblem* problem);

  // Whether the rule is found in `line`; nothing when matching it grew too complex to finish
  // (a rule such as (a+)+b on a long line).
  std::optional<bool> FoundIn(std::u32string_view line) const;
  // A character every line the rule is found in holds, where the rule says so plainly (its
  // first element, not made optional, after ^ and \s* if any, and no alternatives: 第 of
  // 第.+章 and of ^\s*第.+章); nothing otherwise. A line without it need not be decoded to be
  // told. `begins_line()`: every such line begins with it (^第.+章).
  std::optional<char32_t> leading_character() const { return leading_character_; }
  bool begins_line() const { return begins_line_; }
  // The rule as typed (UTF-8).
  const std::string& text() const { return text_; }
  // Whether it holds a rule.
  explicit operator bool() const { return compiled_ != nullptr; }

 private:
  struct Compiled;
  HeadingPattern(std::string text, std::shared_ptr<const Compiled> compiled,
                 std::optional<char32_t> leading_character, bool begins_line)
      : text_(std::move(text)),
        compiled_(std::move(compiled)),
        leading_character_(leading_character),
        begins_line_(begins_line) {}

  std::string text_;
  std::shared_ptr<const Compiled> compiled_;
  std::optional<char32_t> leading_character_;
  bool begins_line_ = false;
};

}  // namespace quorvella
