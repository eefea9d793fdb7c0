// Commands whose arguments are read and dropped: other programs' commands,
// and amsmath's nudges of a root's index, which stays where roots set it.

#include "tex/parser/CommandTable.h"
#include "tex/parser/handlers/HandlerFamilies.h"

namespace {

void discardHandler(std::shared_ptr<element::Element>& result, const ParseContext&, TeXParser&,
                    std::vector<std::wstring>&, bool&, std::string&) {
  result.reset();
}

}  // namespace

void registerDiscardHandlers(HandlerRegistry& registry) {
  registry.add(L"includegraphics", {1, 1}, discardHandler);
  registry.add(L"dynamic", {1, 1}, discardHandler);
  registry.add(L"GeoGebra", {0}, discardHandler);
  registry.add(L"fcscore", {1}, discardHandler);
  registry.add(L"leftroot", {1}, discardHandler);
  registry.add(L"uproot", {1}, discardHandler);
}
