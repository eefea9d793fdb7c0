#pragma once

#include <cstdint>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tex/parser/ParseContext.h"

class TeXParser;

// A handler builds the element of one predefined command from its argument
// vector: the command name at 0, the n mandatory arguments at 1..n, up to ten
// optional arguments at n+1..n+10 (empty when absent) and one empty slot.
// `result` null means the command adds nothing.
using MacroHandler = void (*)(std::shared_ptr<element::Element>& result, const ParseContext& ctx, TeXParser& parser,
                              std::vector<std::wstring>& args, bool& error, std::string& message);

namespace macro {

// How a command is read (argument count, optional-argument position: 0 none,
// 1 before the first mandatory argument, 2 after it) and carried out.
// Hash of command names that tables keyed by std::wstring also take views with,
// so that the parser can look a command word up without copying it.
// FNV-1a over the characters: names are a few letters long, and this costs a
// fraction of hashing their bytes in blocks.
struct CommandNameHash {
  using is_transparent = void;
  std::size_t operator()(std::wstring_view s) const {
    std::size_t h = 14695981039346656037ull;
    for (const wchar_t c : s) h = (h ^ static_cast<std::size_t>(c)) * 1099511628211ull;
    return h;
  }
};

class MacroInfo {
public:
  MacroInfo(int32_t count, int32_t position) : argumentCount(count), optionalPosition(position) {}
  virtual ~MacroInfo() = default;

  virtual std::shared_ptr<element::Element> invoke(const ParseContext& ctx, TeXParser& parser,
                                                   std::vector<std::wstring>& args, bool& error,
                                                   std::string& message) = 0;

  int32_t argumentCount;
  int32_t optionalPosition;
};

class PreDefMacro : public MacroInfo {
public:
  PreDefMacro(int32_t count, MacroHandler h) : MacroInfo(count, 0), handler(h) {}
  PreDefMacro(int32_t count, int32_t position, MacroHandler h) : MacroInfo(count, position), handler(h) {}

  std::shared_ptr<element::Element> invoke(const ParseContext& ctx, TeXParser& parser,
                                           std::vector<std::wstring>& args, bool& error,
                                           std::string& message) override;

  MacroHandler handler;
};

}  // namespace macro

// Numbers in argument texts: leading blanks, a sign, the longest numeric
// prefix; 0 when there is none. They report nothing.
void parseIntArg(const std::wstring& text, int32_t& value);
void parseLongArg(const std::wstring& text, long& value);
void parseFloatArg(const std::wstring& text, float& value);
void parseUInt64Arg(const std::wstring& text, uint64_t& value);
