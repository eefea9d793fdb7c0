#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <string>

#include "tex/core/colour/ColorTable.h"
#include "tex/core/utils/Utf.h"
#include "tex/element/CharacterMappings.h"
#include "tex/element/Formula.h"
#include "tex/element/PredefinedSymbols.h"
#include "tex/element/RowElement.h"
#include "tex/element/SymbolTable.h"
#include "tex/parser/ParseEntryPoints.h"
#include "tex/parser/ParserSession.h"
#include "tex/parser/TeXParser.h"

namespace parsertest {

// A parse context over the built-in tables, without an engine.
class Parsing : public ::testing::Test {
protected:
  void SetUp() override {
    tex::characterMappings(mappings);
    symbols = tex::predefinedSymbols();
    bool error = false;
    std::string message;
    tables.prepare(error, message);
    ASSERT_FALSE(error) << message;
    ctx.macros = &tables.macros;
    ctx.commands = &tables.commands;
    ctx.mappings = &mappings;
    ctx.colors = &colors;
    ctx.symbols = &symbols;
    // As the engine does: what a render defines is undone when it ends.
    tables.macros.beforeChange = [this] {
      if (!restore) restore = tables.save();
    };
  }

  // A render's parse: partial, first pass, math mode.
  std::shared_ptr<core::Formula> parse(const std::wstring& source, bool& error, std::string& message) {
    auto formula = std::make_shared<core::Formula>();
    parseSource(ctx, source, formula, error, message);
    if (restore) std::exchange(restore, nullptr)();
    return formula;
  }

  std::shared_ptr<core::Formula> parseOk(const std::wstring& source) {
    bool error = false;
    std::string message;
    auto f = parse(source, error, message);
    EXPECT_FALSE(error) << message;
    return f;
  }

  // The root of a parsed source as the element class expected of it.
  template <class E>
  std::shared_ptr<E> rootAs(const std::wstring& source) {
    auto formula = parseOk(source);
    auto e = formula ? std::dynamic_pointer_cast<E>(formula->root) : nullptr;
    EXPECT_TRUE(e) << wideToUtf8(source);
    return e;
  }

  std::string parseError(const std::wstring& source) {
    bool error = false;
    std::string message;
    parse(source, error, message);
    EXPECT_TRUE(error);
    return message;
  }

  // The text after the first pass of a math-mode parser.
  std::wstring rewritten(const std::wstring& source, bool partial = true) {
    TeXParser p(ctx, partial, source, std::make_shared<core::Formula>(), true, true);
    return p.text.substr(0, static_cast<size_t>(p.len));
  }

  tex::ContextMappings mappings;
  tex::SymbolTable symbols;
  tex::ColorTable colors;
  ParserTables tables;
  ParseContext ctx;
  std::function<void()> restore;
};

}  // namespace parsertest
