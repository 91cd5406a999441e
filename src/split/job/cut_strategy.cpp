#include "split/job/cut_strategy.h"

#include <utility>

namespace quorvella {
namespace {

class CountCutter final : public CutStrategy {
 public:
  CountCutter(int32_t count, Text count_as_typed, Text stem, const SplitTuning& tuning)
      : count_(count),
        count_as_typed_(std::move(count_as_typed)),
        stem_(std::move(stem)),
        tuning_(tuning) {}

  int32_t MostParts() const override { return count_; }

  // The count as typed is in the last part's name, so it must keep that name in the book's
  // folder too.
  std::optional<RefusedName> RefusedNameBeforeWriting(const Text& folder) const override {
    return FirstRefusedPartName(folder, stem_, count_, count_as_typed_);
  }

  bool CutsAtLineBreak() const override { return true; }

  CutPlan Plan(const SharedBytes& text, Encoding encoding, std::string_view separator,
               PlanSink* sink) const override {
    SplitPlan plan =
        PlanParts(text, separator, encoding, count_, count_as_typed_, stem_, sink, tuning_);
    CutPlan cut;
    cut.dropped_separator = plan.dropped_separator;
    if (!sink) cut.parts = std::move(plan.parts);
    return cut;
  }

 private:
  int32_t count_;
  Text count_as_typed_;
  Text stem_;
  SplitTuning tuning_;
};

class RuleCutter final : public CutStrategy {
 public:
  RuleCutter(const CutRule& rule, Text stem, Text folder, const SplitTuning& tuning)
      : rule_(rule), stem_(std::move(stem)), folder_(std::move(folder)), tuning_(tuning) {}

  int32_t MostParts() const override { return kMostParts; }

  // Numbered by their count, which is known once the text is cut.
  std::optional<RefusedName> RefusedNameBeforeWriting(const Text&) const override {
    return std::nullopt;
  }

  bool CutsAtLineBreak() const override { return false; }

  CutPlan Plan(const SharedBytes& text, Encoding encoding, std::string_view,
               PlanSink* sink) const override {
    CutPlan plan;
    RuleCuts cuts;
    if (sink) {
      cuts = HandOver(text, encoding, *sink);
      if (cuts.stopped) {
        plan.stopped = true;  // the look says why
        return plan;
      }
    } else {
      cuts = CutByRule(
          text, encoding, rule_,
          [&plan](const RulePart& part) {
            if (plan.found.size() <= static_cast<size_t>(kMostParts)) plan.found.push_back(part);
          },
          {}, kMostParts, tuning_);
    }
    plan.read_whole = cuts.read_whole;
    plan.left_unseen =
        !cuts.read_whole && (cuts.no_heading || TooMany(cuts) || cuts.heading_rule_failed_at > 0);
    plan.refused = RefusalOf(cuts, &plan.names);
    if (!sink && !plan.refused) {
      const HeaderBreak header_break =
          plan.found.size() > 1 ? FirstLineBreak(text, encoding, tuning_) : HeaderBreak::kNone;
      for (size_t i = 0; i < plan.found.size(); ++i) {
        const RulePart& part = plan.found[i];
        plan.parts.push_back({plan.names[i], i + 1 < plan.found.size(),
                              text.Slice(part.from, part.to - part.from), header_break});
      }
    }
    plan.chapters = std::move(cuts.chapters);
    plan.oversized = std::move(cuts.oversized);
    return plan;
  }

 private:
  static bool TooMany(const RuleCuts& cuts) { return cuts.too_many; }

  // Why the parts cannot be written, if they cannot; else their names (`*names`), numbered
  // with zeros to one width so that they sort.
  std::optional<Refused> RefusalOf(const RuleCuts& cuts, std::vector<Text>* names) const {
    Refused refused;
    if (cuts.unreadable) {
      refused.reason = Refusal::kUnreadableBook;
      return refused;
    }
    if (cuts.heading_rule_failed_at > 0) {
      refused.reason = Refusal::kHeadingRuleTooComplex;
      refused.line = cuts.heading_rule_failed_at;
      return refused;
    }
    if (cuts.no_heading) {
      refused.reason = rule_.headings ? Refusal::kNoRuleHeading : Refusal::kNoChapter;
      return refused;
    }
    if (TooMany(cuts)) {
      refused.reason = Refusal::kTooManyParts;
      return refused;
    }
    const auto count = static_cast<int32_t>(cuts.parts);
    for (int32_t number = 1; number <= count; ++number) {
      names->push_back(PaddedPartName(stem_, number, count));
    }
    if (const std::optional<RefusedName> name = FirstRefusedName(folder_, *names)) {
      refused.reason = Refusal::kNameRefused;
      refused.name = *name;
      return refused;
    }
    return std::nullopt;
  }

  // Cuts `text` while the parts are written: each part is handed to `sink` once the next one
  // is found (only the last has no header; the others' header is a line of its own, ended as
  // the book's first line is), under its number for a name until the count is known.
  RuleCuts HandOver(const SharedBytes& text, Encoding encoding, PlanSink& sink) const {
    std::optional<RulePart> pending;
    size_t index = 0;
    std::optional<HeaderBreak> header_break;  // found once the first part is known
    const auto hand_over = [&](bool with_header) {
      if (with_header && !header_break) header_break = FirstLineBreak(text, encoding, tuning_);
      if (index < static_cast<size_t>(kMostParts)) {
        sink.Planned(index,
                     {PartName(stem_, static_cast<int32_t>(index) + 1), with_header,
                      text.Slice(pending->from, pending->to - pending->from),
                      header_break.value_or(HeaderBreak::kNone)},
                     {});
      }
      ++index;
    };
    // A rule that reads the whole text shows it to the writers' look as it goes.
    const auto seen = [&sink](const char* data, size_t size) {
      return sink.LookedAt(std::string_view(data, size));
    };
    const RuleCuts cuts = CutByRule(
        text, encoding, rule_,
        [&](const RulePart& part) {
          if (pending) hand_over(true);
          pending = part;
        },
        seen, kMostParts, tuning_);
    if (cuts.unreadable || cuts.stopped) return cuts;
    if (cuts.read_whole) sink.LookedAtAll();
    if (pending) hand_over(false);
    return cuts;
  }

  CutRule rule_;
  Text stem_;
  Text folder_;
  SplitTuning tuning_;
};

}  // namespace

std::unique_ptr<CutStrategy> CountStrategy(int32_t count, Text count_as_typed, Text stem,
                                           const SplitTuning& tuning) {
  return std::make_unique<CountCutter>(count, std::move(count_as_typed), std::move(stem), tuning);
}

std::unique_ptr<CutStrategy> RuleStrategy(const CutRule& rule, Text stem, Text folder,
                                          const SplitTuning& tuning) {
  return std::make_unique<RuleCutter>(rule, std::move(stem), std::move(folder), tuning);
}

}  // namespace quorvella
