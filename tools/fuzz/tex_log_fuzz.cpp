// A TeX log as the companion stand-in reads it after a run: its first error
// named in the user's lines, and the baseline the page reported. The user's
// LaTeX shapes much of the log (\typeout, \errmessage, its own line texts).
#include "tools/wexel/core/FormulaDocument.h"
#include "tools/wexel/core/TexErrorLog.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// A page whose preamble and body have the given numbers of lines.
texjob::SourceLines pageLines(int preambleLines, int bodyLines, texjob::Engine engine) {
  texjob::Formula formula;
  formula.preamble = QString(preambleLines - 1, QLatin1Char('\n'));
  formula.body = QStringLiteral("x") + QString(bodyLines - 1, QLatin1Char('\n'));
  formula.engine = engine;
  return texjob::buildFormulaDocument(formula).lines;
}

// "body l.N ..." and "preamble l.N ..." name a line the user wrote (unless
// the log itself held that text).
void checkNamedLine(const QString& entry, const texjob::SourceLines& lines, const QString& log) {
  if (log.contains(entry)) return;
  static const QRegularExpression named(QStringLiteral("^(body|preamble) l\\.(-?\\d+)"));
  const auto match = named.match(entry);
  if (!match.hasMatch()) return;
  const int n = match.captured(2).toInt();
  const int count = match.captured(1) == QLatin1String("body") ? lines.bodyCount : lines.preambleCount;
  if (n < 1 || n > count) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Two bytes shape the page: its line counts and its engine.
  if (size < 2) return 0;
  const texjob::Engine engine = data[0] & 0x80 ? texjob::Engine::LuaLaTeX : texjob::Engine::PdfLaTeX;
  const texjob::SourceLines lines = pageLines((data[0] & 0x0f) + 1, (data[1] & 0x0f) + 1, engine);
  const QString log = QString::fromUtf8(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));

  const QStringList error = texjob::firstTexError(log, lines);
  const bool hasBang = log.startsWith(QLatin1String("! ")) || log.contains(QLatin1String("\n! "));
  if (error.isEmpty() != !hasBang) std::abort();
  if (!error.isEmpty()) {
    if (error.size() > 2 || !error.first().startsWith(QLatin1Char('!'))) std::abort();
    if (error.size() == 2) checkNamedLine(error[1], lines, log);
  }

  if (const auto baseline = texjob::baselineFromLog(log)) {
    if (!std::isfinite(*baseline)) std::abort();
  }
  return 0;
}
