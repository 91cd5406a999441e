/*
 * Picks out the .txt files in a folder that are books and not parts of an earlier split.
 * BooksInFolder reads the folder's names once and collects the stem of each .txt name. It then
 * drops any name whose stem is another stem followed by digits, and any file whose first bytes
 * match a part header from one of five encodings' codecs. Both kinds, plus the names the folder
 * listing could not give, are added to `*skipped`.
 */
#include "split/job/book_folder.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "split/encodings/codec.h"
#include "values/file_names.h"
#include "values/files.h"
#include "values/text_operations.h"

namespace quorvella {
namespace {

// Bytes of a file's start looked at for the header of a part.
constexpr int32_t kLookedForHeader = 64;

bool EndsWithTxt(std::string_view name) {
  // A name of four bytes or fewer, such as ".txt" alone, has no stem and is never taken as a book.
  if (name.size() <= 4) return false;
  std::string end(name.substr(name.size() - 4));
  // The extension is compared without case, so "Novel.TXT" counts. tolower gets an unsigned char
  // so that bytes above 0x7F are not passed as negative values.
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".txt";
}

// Whether the file at `path` begins with the header of a part, in any encoding.
bool BeginsWithHeader(const Text& path) {
  FileError error = kNoFileError;
  bool cut = false;
  const std::optional<SharedBytes> bytes = ReadWholeFile(path, &error, &cut);
  if (!bytes) return false;
  // At most the first 64 bytes are compared; a shorter file is compared whole.
  std::string start(static_cast<size_t>(std::min(bytes->size(), kLookedForHeader)), '\0');
  if (!bytes->Read(0, static_cast<int32_t>(start.size()), start.data())) return false;
  for (const Encoding encoding :
       {Encoding::kGbk, Encoding::kBig5, Encoding::kUtf8, Encoding::kUtf16Le, Encoding::kUtf16Be}) {
    // Each prefix is tried both without and with the encoding's mark, so a part written either way
    // is recognised.
    for (const bool marked : {false, true}) {
      if (start.starts_with(Codec::Of(encoding).Prefix(marked, true))) return true;
    }
  }
  return false;
}

}  // namespace

std::optional<std::vector<Text>> BooksInFolder(const Text& folder, int* skipped) {
  int unnamed = 0;
  const std::optional<std::vector<Text>> names = FileNamesIn(folder, &unnamed);
  if (!names) return std::nullopt;
  *skipped = unnamed;
  const Text prefix = WithFolderSeparator(folder);
  // The views point into `names`, which outlives every use of them below.
  std::set<std::string_view> stems;
  for (const Text& name : *names) {
    if (EndsWithTxt(name.view())) stems.insert(name.view().substr(0, name.view().size() - 4));
  }
  std::vector<Text> books;
  for (const Text& name : *names) {
    const std::string_view view = name.view();
    if (!EndsWithTxt(view)) continue;
    const std::string_view stem = view.substr(0, view.size() - 4);
    size_t digits = 0;
    while (digits < stem.size() && stem[stem.size() - 1 - digits] >= '0' &&
           stem[stem.size() - 1 - digits] <= '9') {
      ++digits;
    }
    bool part = false;
    // Trailing digits are dropped one at a time until a shorter stem is found. Example: with stems
    // "novel" and "novel12", "novel123" drops "3" to give "novel12", which is a stem, so it is a
    // part.
    for (size_t kept = 1; kept <= digits && !part; ++kept) {
      part = stems.count(stem.substr(0, stem.size() - kept)) > 0;
    }
    const Text path = TextJoin({prefix, name});
    // A file is opened for its header only when its name has not already marked it as a part.
    if (part || BeginsWithHeader(path)) {
      ++*skipped;
      continue;
    }
    books.push_back(path);
  }
  return books;
}

}  // namespace quorvella
