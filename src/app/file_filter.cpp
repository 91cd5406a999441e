#include "app/file_filter.h"

#include <string>

#include "values/characters.h"

namespace quorvella {
namespace {

bool IsBlank(unsigned char byte) {
  return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

// The filter less its trailing blanks, walking a character at a time.
std::string WithoutTrailingBlanks(const Text& filter) {
  int32_t kept = 0;
  for (int32_t i = 0; i < filter.size();) {
    const int32_t width = IsLeadByte(filter[i]) && i + 1 < filter.size() ? 2 : 1;
    if (width == 2 || !IsBlank(filter[i])) kept = i + width;
    i += width;
  }
  return std::string(filter.view().substr(0, static_cast<size_t>(kept)));
}

// The text split at its "|" characters; a "|" that is a character's second byte stays.
std::vector<std::string> SplitAtBars(const std::string& text) {
  std::vector<std::string> parts(1);
  const auto length = text.size();
  for (size_t i = 0; i < length;) {
    const size_t width = IsLeadByte(text[i]) && i + 1 < length ? 2 : 1;
    if (width == 1 && text[i] == '|') {
      parts.emplace_back();
    } else {
      parts.back().append(text, i, width);
    }
    i += width;
  }
  return parts;
}

}  // namespace

std::vector<Text> DialogFilterParts(const Text& filter) {
  std::string kept = WithoutTrailingBlanks(filter);
  if (kept.empty()) return {};
  if (!kept.ends_with("||")) kept += "||";
  std::vector<Text> parts;
  for (const std::string& part : SplitAtBars(kept)) parts.push_back(Text::Copy(part));
  return parts;
}

std::vector<FilterPair> ParseFilter(const Text& filter) {
  const std::vector<std::string> parts = SplitAtBars(WithoutTrailingBlanks(filter));
  std::vector<FilterPair> pairs;
  // A list of parts ends at the first empty one, as the dialog reads it.
  for (size_t i = 0; i < parts.size(); i += 2) {
    if (parts[i].empty()) break;
    const std::string pattern = i + 1 < parts.size() ? parts[i + 1] : std::string();
    if (pattern.empty()) break;
    pairs.push_back({Text::Copy(parts[i]), Text::Copy(pattern)});
  }
  return pairs;
}

}  // namespace quorvella
