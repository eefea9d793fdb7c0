// The bytes a client sends the companion LaTeX stand-in: frames decoded as the
// connection does, each render request turned into a formula, checked, and
// wrapped into the page TeX would compile (TeX itself is not run).
#include "tools/wexel/FormulaRequest.h"
#include "tools/wexel/core/FormulaCompiler.h"
#include "proto/TypedMessageFrame.h"

#include <google/protobuf/stubs/logging.h>

#include <QByteArray>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// The user's text must sit on the lines the document says, so that TeX's
// line numbers map back to it.
void checkLines(const QList<QByteArray>& lines, int first, int count, const QString& text) {
  if (first < 1 || count < 1 || first + count - 1 > lines.size()) std::abort();
  QByteArray joined;
  for (int i = first; i < first + count; ++i) {
    if (i > first) joined += '\n';
    joined += lines[i - 1];
  }
  if (joined != text.toUtf8()) std::abort();
}

void render(const TarvequilloWexel::Message::TWLRenderEquationWithLatexMessage& request) {
  const texjob::Formula formula = texjob::formulaOf(request);
  if (!texjob::checkFormula(formula).isEmpty()) return;
  // What passes the check can make a page.
  if (formula.body.trimmed().isEmpty()) std::abort();
  for (double v : {formula.red, formula.green, formula.blue, formula.fontSize, formula.leftMargin, formula.topMargin,
                   formula.rightMargin, formula.bottomMargin})
    if (!std::isfinite(v)) std::abort();
  if (formula.fontSize <= 0 || formula.fontSize > 1000) std::abort();
  for (double m : {formula.leftMargin, formula.topMargin, formula.rightMargin, formula.bottomMargin})
    if (m < 0 || m > 5000) std::abort();
  const texjob::FormulaDocument doc = texjob::buildFormulaDocument(formula);
  const QList<QByteArray> lines = doc.source.split('\n');
  checkLines(lines, doc.lines.preambleFirst, doc.lines.preambleCount, formula.preamble);
  checkLines(lines, doc.lines.bodyFirst, doc.lines.bodyCount, formula.body);
  if (doc.lines.bodyFirst <= doc.lines.preambleFirst + doc.lines.preambleCount - 1) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const auto quiet = google::protobuf::SetLogHandler(nullptr);
  (void)quiet;
  // The first byte sets the length of the pieces the stream arrives in.
  if (size < 1) return 0;
  const size_t piece = size_t(data[0]) + 1;
  QByteArray buffer;
  for (size_t at = 1; at < size;) {
    const size_t n = std::min(piece, size - at);
    buffer.append(reinterpret_cast<const char*>(data + at), qsizetype(n));
    at += n;
    for (;;) {
      TypedFrame::Status status{};
      const auto message = decodeTypedFrame(buffer, &status);
      if (message) {
        if (const auto* request =
                dynamic_cast<const TarvequilloWexel::Message::TWLRenderEquationWithLatexMessage*>(message.get()))
          render(*request);
        continue;
      }
      if (status != TypedFrame::Status::Dropped) break;
    }
  }
  return 0;
}
