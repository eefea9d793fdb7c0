// Native data through the conversion route: the LaTeX it writes must have
// paired braces and parse in our engine, the Office MathML must be
// well-formed XML.
#include "FuzzSupport.h"
#include "proto/NativeDataReader.h"
#include "tools/servicehost/LatexToNative.h"
#include "tools/servicehost/NativeFormulaWriter.h"

#include <tinyxml2.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// A backslash skips the character after it, so \{ and \} are not counted. A closing brace ahead of
// its opener fails at once: "}{" returns false although its total is zero.
bool bracesPair(const std::string& latex) {
  int depth = 0;
  for (size_t i = 0; i < latex.size(); ++i) {
    if (latex[i] == '\\') {
      ++i;
      continue;
    }
    depth += latex[i] == '{' ? 1 : latex[i] == '}' ? -1 : 0;
    if (depth < 0) return false;
  }
  return depth == 0;
}

// Aborting is what makes the fuzzer record the input; the offending text is printed first.
[[noreturn]] void fail(const char* what, const std::string& text) {
  std::fprintf(stderr, "%s:\n%s\n", what, text.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EquationModel::View root;
  if (!NativeData::parseNativeData(std::string_view(reinterpret_cast<const char*>(data), size), root)) return 0;
  std::string latex, error;
  // Data the writer refuses as LaTeX ends the run quietly. Once LaTeX has come out, the Office
  // MathML below must come out too, or the run aborts.
  if (!writeNativeFormula(root, FormulaLanguage::Latex, latex, error)) return 0;
  if (!bracesPair(latex)) fail("unpaired braces", latex);
  LatexToNativeResult back;
  // Empty LaTeX passes without being parsed back.
  if (!latex.empty() && !latexToNative(latex, {}, back, error)) fail(("does not parse: " + error).c_str(), latex);
  std::string omml;
  if (!writeNativeFormula(root, FormulaLanguage::Omml, omml, error)) fail("no Office MathML", error);
  tinyxml2::XMLDocument xml;
  if (xml.Parse(omml.c_str(), omml.size()) != tinyxml2::XML_SUCCESS) fail("not well-formed", omml);
  return 0;
}
