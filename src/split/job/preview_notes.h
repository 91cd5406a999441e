#pragma once

#include <string>
#include <vector>

#include "split/chapters/chapter_choice.h"
#include "split/cuts/rule_plan.h"
#include "split/job/split_preview.h"

namespace quorvella {

// "编码：GBK（由内容判断）": the book's encoding, its mark, and how it was decided.
std::string EncodingNote(const SplitPreview& preview);

// What the chapter rule decided besides its cuts, as lines in Chinese (UTF-8) under a preview:
// the prefix its headings carry, chapters numbered without 第, the volumes, the tables of contents,
// numbers a sequence skips (第37回 缺), and the heading-like lines it did not cut at, each with
// why; the first few of each listed, the rest counted. Nothing for a book it had nothing to say
// about.
std::vector<std::string> ChapterNotes(const ChapterReport& report);

// Each chapter larger than the size a part of whole chapters may hold, as a line in Chinese
// (UTF-8): "第37章 有 2.4 MiB，超过 2 MiB，单独成为一份"; the first few listed, the rest counted.
std::vector<std::string> OversizedNotes(const std::vector<OversizedChapter>& oversized);

// A number of bytes as a reader says it: "812 字节", "3.5 KiB", "2.4 MiB", "1.1 GiB"; a size
// of whole KiB, MiB or GiB (or KB, MB, GB) exactly so: "2 MiB", "500 KB".
std::string SizeSaid(int64_t bytes);

// What the split would do to files already there, as lines in Chinese (UTF-8): the files it
// replaces, and the earlier parts of the same book it leaves beside the new ones; the first
// few named, the rest counted. Nothing when there are none.
std::vector<std::string> ExistingFileNotes(const SplitPreview& preview);

// "第37回" for a chapter's number in its series (as HeadingLine::series), "Chapter 37",
// "Part 37" or "No.37" for a Latin one.
std::string NumberedHeading(char32_t series, int64_t number);

}  // namespace quorvella
