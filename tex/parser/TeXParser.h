#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tex/parser/ParseContext.h"

namespace core {
class Formula;
}
namespace macro {
class MacroInfo;
}

// A length read from the source: unit code (255 none) and amount.
struct LengthResult {
  uint8_t unit = 255;
  float amount = 0;
};

// Turns one LaTeX string (UTF-16 code units) into formula elements added to a
// target formula. Failure is an error flag plus a UTF-8 message; once the flag
// is set every operation returns at once with an empty result.
class TeXParser {
public:
  TeXParser(const ParseContext& ctx, bool partial, std::wstring text, std::shared_ptr<core::Formula> formula,
            bool firstPass, bool mathMode);
  ~TeXParser();
  TeXParser(const TeXParser&) = delete;
  TeXParser& operator=(const TeXParser&) = delete;

  // The main loop.
  void parse(const ParseContext& ctx);

  std::shared_ptr<element::Element> processEscape(const ParseContext& ctx);
  // `name` may view the text: it is read only before the command changes the text.
  std::shared_ptr<element::Element> processCommand(const ParseContext& ctx, std::wstring_view name,
                                                   const std::shared_ptr<macro::MacroInfo>& info);
  // Converts the character at `pos`; without `oneChar` a run of like
  // characters may be taken, leaving `pos` on its last character.
  std::shared_ptr<element::Element> convertCharacter(const ParseContext& ctx, wchar_t c, bool oneChar);
  // Reads "^" or "_" scripts and attaches them to the last element built.
  std::shared_ptr<element::Element> getScripts(const ParseContext& ctx, wchar_t scriptChar);

  // For handlers.
  void addElement(std::shared_ptr<element::Element> e);
  void addRow();
  std::shared_ptr<element::Element> getLastElement();
  std::shared_ptr<element::Element> takeFormulaRoot();

  // Readers.
  std::wstring readCommandName();
  // The same without a copy: a view into the text, valid until it changes.
  std::wstring_view readCommandNameView();
  bool isValidCommandName(const std::wstring& s) const;
  bool isValidCharacterInCommand(wchar_t c) const;
  void skipWhitespace();
  std::shared_ptr<element::Element> getArgument(const ParseContext& ctx);
  // firstCommandAlone: a command as the first argument is that command only,
  // not the command with its own arguments (\accent\hat x).
  void getOptsArgs(const ParseContext& ctx, int count, int position, std::vector<std::wstring>& args,
                   bool firstCommandAlone = false);
  void readArgumentText(const ParseContext& ctx, int index, std::vector<std::wstring>& args,
                        bool commandAlone = false);
  void readOptionalArgumentText(int count, std::vector<std::wstring>& args);
  std::wstring getCommandWithArgs(const ParseContext& ctx, const std::wstring& name);
  // \left met as a command's argument: the fence with both delimiters.
  std::wstring getFenceText(const ParseContext& ctx);
  std::wstring getGroup(const std::wstring& open, const std::wstring& close);
  std::wstring getGroupChars(wchar_t open, wchar_t close);
  std::wstring getCellText();
  std::wstring getOverArgument();
  LengthResult getLength();

  // First pass.
  void firstPass(const ParseContext& ctx);
  bool replaceUnicodeScript();
  void processFirstPassCommand(const ParseContext& ctx, const std::wstring& name, std::vector<std::wstring>& args,
                               int& start);
  void defineMacroInFirstPass(const ParseContext& ctx, const std::wstring& name, std::vector<std::wstring>& args,
                              int& start);
  void expandUserMacro(const ParseContext& ctx, const std::wstring& name, std::vector<std::wstring>& args,
                       int& start);
  void expandEnvironment(const ParseContext& ctx, std::vector<std::wstring>& args, int& start);
  // The starred form (\operatorname*) when the text goes on with a star and
  // that form is defined apart; it takes the star. Empty otherwise.
  std::wstring takeStarredMacro(const ParseContext& ctx, std::wstring_view word);

  // State read and, through the operations above, changed by handlers.
  bool isPartial() const { return partial; }
  bool isMathMode() const { return mathMode; }
  bool isArrayMode() const { return arrayMode; }
  bool hasError() const { return error; }
  const std::string& message() const { return errorMessage; }
  const std::shared_ptr<core::Formula>& targetFormula() const { return formula; }
  // Sets the error flag; the message only when one is given.
  void fail(std::string message = {});

  std::wstring text;
  int32_t pos = 0;
  int32_t commandStart = 0;
  int32_t len = 0;
  int32_t line = 0;
  int32_t lastLineFeed = 0;
  int32_t groupDepth = 0;
  int32_t atIsLetter = 0;
  bool insertion = false;
  bool arrayMode = false;
  bool partial = false;
  bool mathMode = true;
  std::shared_ptr<core::Formula> formula;
  bool error = false;
  std::string errorMessage;

  // Bounds that keep a self-referring definition from looping or overflowing
  // the stack.
  static constexpr int kMaxExpansions = 10000;
  static constexpr int kMaxNesting = 200;
  static constexpr int32_t kMaxTextLength = 1 << 18;

private:
  bool positionValid() const;
  // Replaces text[from, to) and keeps `len` in step; false when the text would
  // grow beyond its bound (the error is then set).
  bool replaceText(int32_t from, int32_t to, const std::wstring& replacement);
  // Counts one user expansion; false (error set) past the bound.
  bool countExpansion(std::wstring_view name);
  enum class DotsContext { kOperator, kClosing, kOther };
  static bool isDotsCommand(const std::wstring& name);
  static bool namesAnAccent(const std::wstring& name);
  // Whether the blank at `at` follows the end of a sentence in text.
  bool endsSentence(int32_t at) const;
  // The name of the command that comes next, blanks skipped, or "".
  std::wstring nextCommandName() const;
  std::shared_ptr<element::Element> textEllipsis(const ParseContext& ctx);
  DotsContext dotsContext(const ParseContext& ctx) const;
  std::shared_ptr<element::Element> convertMappedFormula(const ParseContext& ctx, const std::string& text);
  void addPrime(const ParseContext& ctx, const char* symbol);
  void parseMathSpan(const ParseContext& ctx);

  int expansions = 0;
  int commandReadDepth = 0;
  // Script levels of the tallest chain built here (x^a^b is 2).
  int longestScriptChain = 0;
  // Where the bodies of the environments that the first pass is inside end,
  // counted from the end of the text (which replacements before them keep).
  std::vector<int32_t> environmentTails;
  bool firstPassEmptied = false;
};

// Decimal digits of other scripts become ASCII digits; U+066B becomes ".".
wchar_t toAsciiDigit(wchar_t c);

namespace core {
class Environment;
}
// A length in pixels of `env`; 1 for no unit (255) or an unknown code.
float lengthInPixels(uint8_t unit, float amount, const core::Environment& env);
