// The bytes a client sends the companion LaTeX stand-in: frames decoded as the
// connection does, each render request turned into a formula, checked, and
// wrapped into the page TeX would compile (TeX itself is not run).
#include "FormulaPageCheck.h"
#include "TypedFrameStream.h"
#include "tools/wexel/FormulaRequest.h"

#include <google/protobuf/stubs/logging.h>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const auto quiet = google::protobuf::SetLogHandler(nullptr);
  (void)quiet;
  fuzzsupport::forEachTypedFrame(data, size, [](const google::protobuf::Message& message) {
    if (const auto* request =
            dynamic_cast<const TarvequilloWexel::Message::TWLRenderEquationWithLatexMessage*>(&message))
      fuzzsupport::checkFormulaPage(texjob::formulaOf(*request));
  });
  return 0;
}
