// The bytes a client sends the companion LaTeX stand-in: frames decoded as the
// connection does, each render request turned into a formula, checked, and
// wrapped into the page TeX would compile (TeX itself is not run).
#include "FormulaPageCheck.h"
#include "FuzzPieces.h"
#include "tools/wexel/FormulaRequest.h"
#include "proto/TypedMessageFrame.h"

#include <google/protobuf/stubs/logging.h>

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const auto quiet = google::protobuf::SetLogHandler(nullptr);
  (void)quiet;
  QByteArray buffer;
  fuzzsupport::forEachPiece(data, size, [&](const uint8_t* bytes, size_t n) {
    buffer.append(reinterpret_cast<const char*>(bytes), qsizetype(n));
    for (;;) {
      TypedFrame::Status status{};
      const auto message = decodeTypedFrame(buffer, &status);
      if (message) {
        if (const auto* request =
                dynamic_cast<const TarvequilloWexel::Message::TWLRenderEquationWithLatexMessage*>(message.get()))
          fuzzsupport::checkFormulaPage(texjob::formulaOf(*request));
        continue;
      }
      if (status != TypedFrame::Status::Dropped) break;
    }
    return true;
  });
  return 0;
}
