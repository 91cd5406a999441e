#pragma once

#include <optional>
#include <vector>

#include "split/encodings/output_encoding.h"
#include "split/job/split_result.h"
#include "values/text.h"

namespace quorvella {

// What the window's preview of a split by a rule shows, in the system's code page: a line on
// the book, one row per part, then notes on what the chapter rule decided (or why the heading
// rule found nothing); by chapters also the heading rule it was made with.
struct PreviewTable {
  struct Row {
    Text name;  // the part's file name
    Text size;  // its size, as people read it
    Text first_heading;
    Text last_heading;
  };
  Text summary;  // the encoding, how it was decided, how many parts
  bool by_chapters = false;
  std::vector<Text> columns;  // 文件名, 大小, and by chapters 第一章 and 最后一章
  std::vector<Row> rows;
  std::vector<Text> notes;
  Text heading_rule;  // empty for the automatic choice
  // The encodings the parts may be written in (OutputEncodingChoices), and which is chosen.
  std::vector<Text> encodings;
  size_t encoding = 0;
};

// "原编码" (the book's own), then the encodings the parts may be written in, as a choice shows
// them; and the encoding of each choice (none for the first).
std::vector<Text> OutputEncodingChoices();
std::optional<OutputEncoding> OutputEncodingAt(size_t choice);

// The table of a previewed split (`result.kind` is kPreviewed).
PreviewTable PreviewTableOf(const SplitResult& result);
// The table of several books previewed with one cut: every book's parts, and a note for each
// book that would be refused, with why.
PreviewTable PreviewTableOfMany(const std::vector<SplitResult>& results);

// "分割预览": the preview window's caption; "标题规则（可不填）": its heading rule box's label;
// "重新预览": the button that previews again with the rule in the box; "输出编码": the label of
// the choice of encoding.
Text PreviewCaption();
Text OutputEncodingLabel();
Text HeadingRuleLabel();
Text PreviewAgainCaption();

}  // namespace quorvella
