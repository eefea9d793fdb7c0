// Commands of other programs whose arguments are read and dropped.

#include "tex/parser/CommandTable.h"
#include "tex/parser/handlers/HandlerFamilies.h"

namespace {

void discardHandler(std::shared_ptr<element::Element>& result, const ParseContext&, TeXParser&,
                    std::vector<std::wstring>&, bool&, std::string&) {
  result.reset();
}

}  // namespace

void registerDiscardHandlers(HandlerRegistry& registry) {
  for (const wchar_t* name : {L"includegraphics", L"dynamic", L"GeoGebra", L"fcscore"}) {
    registry.add(name, discardHandler);
  }
}
