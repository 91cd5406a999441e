#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "split/cuts/part_names.h"
#include "split/cuts/rule_plan.h"
#include "split/cuts/split_plan.h"
#include "split/encodings/book_encoding.h"
#include "split/job/split_request.h"
#include "split/job/split_result.h"
#include "values/storage.h"
#include "values/text.h"

namespace quorvella {

// What cutting a book's text came to.
struct CutPlan {
  // The parts, named: all of them when planned for a preview (without writers); otherwise
  // they went to the writers instead.
  std::vector<PartFile> parts;
  // The separator left out before the last part (a 0-based offset), -1 for none.
  int32_t dropped_separator = -1;
  // The plan read the whole text and showed it to the writers' look.
  bool read_whole = false;
  // The plan refused the book before it handed over every part, leaving some of the text unseen.
  bool left_unseen = false;
  // The writers' look stopped the plan before it handed over every part.
  bool stopped = false;
  // Why the parts cannot be put in place; nothing when they can.
  std::optional<Refused> refused;
  // The names to put the written parts at, when they were handed over under others.
  std::vector<Text> names;
  // The parts as a rule found them, with their headings, and what the chapter rule decided:
  // for a preview.
  std::vector<RulePart> found;
  ChapterReport chapters;
  std::vector<OversizedChapter> oversized;  // by whole chapters: the parts of one chapter
};

// One way of cutting a book's text into parts: into a count, by size, by chapters.
class CutStrategy {
 public:
  virtual ~CutStrategy() = default;
  // The most parts it may make.
  virtual int32_t MostParts() const = 0;
  // A part name the system would refuse in `folder`, where the names are known before the book
  // is read; nothing when they are all fine or are known only once the text is cut.
  virtual std::optional<RefusedName> RefusedNameBeforeWriting(const Text& folder) const = 0;
  // Whether the parts' bounds depend on the line break a count is cut at.
  virtual bool CutsAtLineBreak() const = 0;
  // Cuts `text` (in `encoding`, at `separator` where it cuts at a line break), handing each part
  // to `sink` as soon as it is found; with no sink, the parts are kept in the plan.
  virtual CutPlan Plan(const SharedBytes& text, Encoding encoding, std::string_view separator,
                       PlanSink* sink) const = 0;
};

// Into `count` (1 to 10000) parts of about the same size, each cut at the first line break at
// or after its share; named stem + number + ".txt", the last one stem + the count as typed.
std::unique_ptr<CutStrategy> CountStrategy(int32_t count, Text count_as_typed, Text stem,
                                           const SplitTuning& tuning);

// By `rule`: parts of a size, or of a number of chapters; named stem + number with zeros to one
// width + ".txt", once their count is known, in `folder`.
std::unique_ptr<CutStrategy> RuleStrategy(const CutRule& rule, Text stem, Text folder,
                                          const SplitTuning& tuning);

}  // namespace quorvella
