#pragma once
// A render request of the companion protocol as the formula to compile.
#include "tools/wexel/core/FormulaDocument.h"
#include "proto/Schemas.h"

namespace texjob {

Formula formulaOf(const TarvequilloWexel::Message::TWLRenderEquationWithLatexMessage &request);

} // namespace texjob
