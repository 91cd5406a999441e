/*
 * Turns typed amounts into numbers: LeadingNumber reads the whole number at the start with
 * std::from_chars, SizeNamed matches what follows, upper-cased, against a table of units and
 * multiplies, and ChaptersNamed allows nothing after the number.
 */
#include "split/cuts/rule_amounts.h"

#include <cctype>
#include <charconv>
#include <string>
#include <utility>

namespace quorvella {
namespace {

// The whole number above 0 that `text` begins with, and what follows it; nothing when it
// begins with none (a sign, a point or a letter) or one too large.
std::optional<std::pair<uint64_t, std::string_view>> LeadingNumber(std::string_view text) {
  uint64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // A failed parse covers no digits and values past uint64_t; 0 is refused too, so "0K" gives
  // nothing.
  if (error != std::errc() || number == 0) return std::nullopt;
  return std::pair{number, text.substr(static_cast<size_t>(end - text.data()))};
}

}  // namespace

std::optional<int64_t> SizeNamed(std::string_view text) {
  const auto number = LeadingNumber(text);
  if (!number) return std::nullopt;
  std::string unit(number->second);
  for (char& c : unit) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const struct {
    std::string_view unit;
    int64_t bytes;
  } kUnits[] = {{"", 1},
                {"K", 1024},
                {"KIB", 1024},
                {"KB", 1000},
                {"M", 1024 * 1024},
                {"MIB", 1024 * 1024},
                {"MB", 1000 * 1000},
                {"G", 1024 * 1024 * 1024},
                {"GIB", 1024 * 1024 * 1024},
                {"GB", 1000 * 1000 * 1000}};
  for (const auto& known : kUnits) {
    // The check keeps the product within int64_t: with "GB", 9223372036 passes and 9223372037 does
    // not.
    if (unit == known.unit && number->first <= static_cast<uint64_t>(INT64_MAX / known.bytes)) {
      return static_cast<int64_t>(number->first) * known.bytes;
    }
  }
  // Any other unit, or a space before it as in "2 K", ends here.
  return std::nullopt;
}

std::optional<int64_t> ChaptersNamed(std::string_view text) {
  constexpr uint64_t kMostChapters = 999999999;
  const auto number = LeadingNumber(text);
  // Trailing text, even a space, refuses the number.
  if (!number || !number->second.empty() || number->first > kMostChapters) return std::nullopt;
  return static_cast<int64_t>(number->first);
}

}  // namespace quorvella
