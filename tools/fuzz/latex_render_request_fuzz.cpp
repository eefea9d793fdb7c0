// A LaTeX render request to the service stand-in (the remote compiler's JSON):
// read into a formula, checked, and wrapped into the page TeX would compile
// (TeX itself is not run).
#include "FormulaPageCheck.h"
#include "tools/servicehost/LatexRenderJob.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QJsonDocument json = QJsonDocument::fromJson(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
  if (!json.isObject()) return 0;
  texjob::Formula formula;
  QString error;
  if (!LatexRenderJobs::formulaFromRequest(json.object(), formula, error)) {
    if (error.isEmpty()) std::abort();  // a refusal says why
    return 0;
  }
  fuzzsupport::checkFormulaPage(formula);
  return 0;
}
