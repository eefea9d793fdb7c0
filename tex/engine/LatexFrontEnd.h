#pragma once

#include <memory>
#include <string>

namespace core {
class Formula;
}

namespace tex {

class TeXContext;

// The parsing side of the engine as the context uses it: the tables the parser
// owns, the formula it fills and the parse itself. Contexts use the LaTeX
// parser (ParserFrontEnd) unless another front end is installed.
class LatexFrontEnd {
public:
  virtual ~LatexFrontEnd() = default;
  // Fills the parser's tables of a new context (commands, character mappings,
  // predefined symbols) and defines the commands written in LaTeX.
  virtual void prepareContext(TeXContext& context, bool& error, std::string& message);
  // A new empty formula to parse into.
  virtual std::shared_ptr<core::Formula> createFormula(TeXContext& context, bool& error, std::string& message);
  // Parses the source (partial mode, first pass, math mode) into the formula.
  virtual void parse(TeXContext& context, const std::wstring& source, const std::shared_ptr<core::Formula>& formula,
                     bool& error, std::string& message) = 0;
};

// The front end for a new context: the installed one, else a new parser.
std::shared_ptr<LatexFrontEnd> defaultLatexFrontEnd();
// Installs a front end for every later context (tools and tests); null goes
// back to the parser.
void setDefaultLatexFrontEnd(std::shared_ptr<LatexFrontEnd> frontEnd);

}  // namespace tex
