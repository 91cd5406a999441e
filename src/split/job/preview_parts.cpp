/*
 * Builds the preview of a planned split. It copies the book's form, line-end kinds and chapter
 * reports, then turns each planned part into its name, byte range, written size with the prefix
 * and first line. Parts a rule found also get their first and last headings.
 */
#include "split/job/preview_parts.h"
#include "split/encodings/codec.h"

#include <utility>

namespace quorvella {

SplitPreview PreviewOf(const DecidedText& book, const CutPlan& plan, LineEnds ends,
                       FormSource source, bool by_chapters) {
  SplitPreview preview;
  const BookForm form = book.guess.form;
  preview.form = form;
  preview.source = source;
  preview.has_crlf = ends.crlf;
  preview.has_lf = ends.lf;
  preview.by_chapters = by_chapters;
  preview.chapters = plan.chapters;
  preview.oversized = plan.oversized;
  int64_t from = 0;  // in the text: where the part after the last one looked at begins
  for (size_t i = 0; i < plan.parts.size(); ++i) {
    const PartFile& part = plan.parts[i];
    // An empty part's data pointer is not used; it takes the offset where the previous part ended.
    if (part.content.size() > 0) from = part.content.data() - book.text.data();
    PreviewPart shown;
    shown.name = part.name;
    // Offsets within the text are shifted by book.mark.
    shown.from = book.mark + from;
    shown.to = shown.from + part.content.size();
    // The size counts the prefix this part is written with (mark, and header when the part has
    // one, ended by its header break) plus its content.
    shown.size = static_cast<int64_t>(Codec::Of(form.encoding)
                                          .Prefix(form.marked, part.with_header, part.header_break)
                                          .size()) +
                 part.content.size();
    shown.first_line = FirstLine(part.content, form.encoding, 0, part.content.size());
    if (i < plan.found.size()) {
      shown.first_heading = plan.found[i].first_heading;
      shown.last_heading = plan.found[i].last_heading;
    }
    preview.parts.push_back(std::move(shown));
    from += part.content.size();
  }
  return preview;
}

}  // namespace quorvella
