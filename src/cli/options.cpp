#include "cli/options.h"

#include <cctype>
#include <string>

#include "split/encodings/codec.h"

namespace quorvella {

std::optional<std::optional<Encoding>> EncodingNamed(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "auto") return std::optional<Encoding>();
  if (const std::optional<Encoding> named = Codec::Named(name)) return named;
  return std::nullopt;
}

}  // namespace quorvella
