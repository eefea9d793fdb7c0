#include "tex/engine/LatexFrontEnd.h"

#include <mutex>

#include "tex/core/formula/Formula.h"

namespace tex {

namespace {

// Stands in while no parser library is linked: every non-empty source fails.
class NoParserFrontEnd : public LatexFrontEnd {
public:
  void parse(TeXContext&, const std::wstring&, const std::shared_ptr<core::Formula>&, bool& error,
             std::string& message) override {
    error = true;
    message = "No LaTeX parser is available";
  }
};

std::mutex& frontEndMutex() {
  static std::mutex m;
  return m;
}

std::shared_ptr<LatexFrontEnd>& installedFrontEnd() {
  static std::shared_ptr<LatexFrontEnd> frontEnd = std::make_shared<NoParserFrontEnd>();
  return frontEnd;
}

}  // namespace

void LatexFrontEnd::prepareContext(TeXContext&, bool&, std::string&) {}

std::shared_ptr<core::Formula> LatexFrontEnd::createFormula(TeXContext&, bool&, std::string&) {
  return std::make_shared<core::Formula>();
}

std::shared_ptr<LatexFrontEnd> defaultLatexFrontEnd() {
  std::lock_guard lock(frontEndMutex());
  return installedFrontEnd();
}

void setDefaultLatexFrontEnd(std::shared_ptr<LatexFrontEnd> frontEnd) {
  if (!frontEnd) return;
  std::lock_guard lock(frontEndMutex());
  installedFrontEnd() = std::move(frontEnd);
}

}  // namespace tex
