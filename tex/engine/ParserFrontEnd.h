#pragma once

#include "tex/engine/LatexFrontEnd.h"
#include "tex/parser/ParseContext.h"
#include "tex/parser/ParserSession.h"

namespace tex {

// The LaTeX parser as the context's front end: it owns the parser's tables of
// one context (commands, macros), registers them as render state, and loads
// alphabets on demand into the context's symbol table and character maps.
class ParserFrontEnd : public LatexFrontEnd {
public:
  void prepareContext(TeXContext& context, bool& error, std::string& message) override;
  std::shared_ptr<core::Formula> createFormula(TeXContext& context, bool& error, std::string& message) override;
  void parse(TeXContext& context, const std::wstring& source, const std::shared_ptr<core::Formula>& formula,
             bool& error, std::string& message) override;

private:
  ParseContext parseContext(TeXContext& context);

  ParserTables tables_;
  bool loadingAlphabet_ = false;
};

}  // namespace tex
