/*
 * Each output encoding has one row in a single table: its command-line name, its shown name and
 * the book form its parts are written in. The three lookups below each scan that table in order.
 * GBK and GB18030 share the form {kGbk, false}, so the form alone cannot tell them apart.
 */
#include "split/encodings/output_encoding.h"

#include <cctype>
#include <string>

namespace quorvella {
namespace {

const struct {
  OutputEncoding encoding;
  std::string_view name;  // as the command line names it
  const char* shown;      // as a message names it
  BookForm form;
} kOutputEncodings[] = {
    {OutputEncoding::kUtf8, "utf-8", "UTF-8", {Encoding::kUtf8, false}},
    {OutputEncoding::kUtf8Marked, "utf-8-bom", "UTF-8（带标记）", {Encoding::kUtf8, true}},
    {OutputEncoding::kGbk, "gbk", "GBK", {Encoding::kGbk, false}},
    {OutputEncoding::kGb18030, "gb18030", "GB18030", {Encoding::kGbk, false}},
    {OutputEncoding::kBig5, "big5", "Big5", {Encoding::kBig5, false}},
    {OutputEncoding::kUtf16Le, "utf-16le", "UTF-16LE", {Encoding::kUtf16Le, true}},
    {OutputEncoding::kUtf16Be, "utf-16be", "UTF-16BE", {Encoding::kUtf16Be, true}},
};

}  // namespace

// The name is lowercased before it is compared, so "UTF-8" matches "utf-8". A table name holding a
// capital letter could never match.
std::optional<OutputEncoding> OutputEncodingNamed(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& known : kOutputEncodings) {
    if (known.name == lower) return known.encoding;
  }
  return std::nullopt;
}

const char* OutputEncodingName(OutputEncoding encoding) {
  for (const auto& known : kOutputEncodings) {
    if (known.encoding == encoding) return known.shown;
  }
  // Returned only for an encoding that has no row in the table.
  return "";
}

BookForm OutputForm(OutputEncoding encoding) {
  for (const auto& known : kOutputEncodings) {
    if (known.encoding == encoding) return known.form;
  }
  // A default BookForm, for an encoding that has no row in the table.
  return {};
}

}  // namespace quorvella
