/*
 * Decides which front end a new context gets: the shared one set through setDefaultLatexFrontEnd,
 * or a fresh ParserFrontEnd when none is set. One mutex guards the shared pointer.
 */
#include "tex/engine/LatexFrontEnd.h"

#include <mutex>

#include "tex/element/Formula.h"
#include "tex/engine/ParserFrontEnd.h"

namespace tex {

namespace {

std::mutex& frontEndMutex() {
  static std::mutex m;
  return m;
}

// Empty: every context gets a parser of its own.
std::shared_ptr<LatexFrontEnd>& installedFrontEnd() {
  static std::shared_ptr<LatexFrontEnd> frontEnd;
  return frontEnd;
}

}  // namespace

void LatexFrontEnd::prepareContext(TeXContext&, bool&, std::string&) {}

std::shared_ptr<core::Formula> LatexFrontEnd::createFormula(TeXContext&, bool&, std::string&) {
  return std::make_shared<core::Formula>();
}

std::shared_ptr<LatexFrontEnd> defaultLatexFrontEnd() {
  {
    // The lock covers only the test and the copy of the shared pointer; the parser below is built
    // outside it.
    std::lock_guard lock(frontEndMutex());
    if (installedFrontEnd()) return installedFrontEnd();
  }
  return std::make_shared<ParserFrontEnd>();
}

void setDefaultLatexFrontEnd(std::shared_ptr<LatexFrontEnd> frontEnd) {
  std::lock_guard lock(frontEndMutex());
  installedFrontEnd() = std::move(frontEnd);
}

}  // namespace tex
