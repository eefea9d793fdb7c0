#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What the visual editor asks of its host: whether input is accepted, and
// LaTeX parsed into native data by the parse service. The engine owns it;
// the core holds it weakly.
class VisualEquationEditorDelegate
{
public:
    virtual ~VisualEquationEditorDelegate();
    virtual bool canEdit() const;
    // Calls done exactly once, later and on the main thread, with the
    // service's reply or with nothing when the service fails.
    virtual void parseLaTeX(const std::vector<uint8_t> &request,
                            const std::function<void(const std::vector<uint8_t> &)> &done) const;
};

// The parse request: two sized fields, the LaTeX in UTF-8 and the caret's
// serialised text attribute. A sized field's length comes first: one byte up
// to 254, else 0xFF and a width code (0, 1, 2) then 2, 4 or 8 bytes, little-endian.
void appendSizedField(std::vector<uint8_t> &out, const std::string &field);
std::vector<uint8_t> makeLaTeXParseRequest(const std::string &latexUtf8, const std::string &attribute);
