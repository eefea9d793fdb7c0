/*
 * Copies a render request of the protocol into the formula the compiler takes, value by value and
 * without checking them.
 */
#include "tools/wexel/FormulaRequest.h"

namespace texjob {

Formula formulaOf(const TarvequilloWexel::Message::TWLRenderEquationWithLatexMessage &request)
{
    using Request = TarvequilloWexel::Message::TWLRenderEquationWithLatexMessage;
    Formula f;
    f.preamble = QString::fromStdString(request.preamble());
    f.body = QString::fromStdString(request.body());
    f.mode = FormulaMode(request.mode());
    switch (request.enginetype()) {
    case Request::PdfLaTeX:
        f.engine = Engine::PdfLaTeX;
        break;
    case Request::LuaLaTeX:
        f.engine = Engine::LuaLaTeX;
        break;
    // An engine type that matches neither case above compiles with XeLaTeX.
    default:
        f.engine = Engine::XeLaTeX;
        break;
    }
    // Passed on as received: compileFormula refuses numbers that are not finite and clamps
    // colours, so a red of 1.5 becomes 1.
    f.red = request.color().red();
    f.green = request.color().green();
    f.blue = request.color().blue();
    f.fontSize = request.fontsize();
    f.leftMargin = request.leftmargin();
    f.topMargin = request.topmargin();
    f.rightMargin = request.rightmargin();
    f.bottomMargin = request.bottommargin();
    return f;
}

} // namespace texjob
