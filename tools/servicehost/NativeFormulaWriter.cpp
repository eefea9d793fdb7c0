/*
 * Turns a native equation document into one formula string. The root is unpacked into rows, one
 * for each line or a single one for a phrase, and FormulaWalk writes each row by alternating its
 * texts with its constructs. A construct's slots are phrases themselves, so the walk recurses
 * through slot() before the construct's table row puts the pieces together. LaTeX can append a
 * script after its base, but OMML needs the base inside the script element, so it has a walk of
 * its own. The rows are joined into a pile at the end.
 */
#include "tools/servicehost/NativeFormulaWriter.h"

#include "proto/NativeDataPacking.h"
#include "proto/PhraseReader.h"
#include "tools/servicehost/ConstructColumns.h"
#include "tools/servicehost/FormulaTextWriter.h"

namespace {

using namespace EquationModel;

bool isScriptKind(ViewType kind)
{
    return kind == ViewType_Superscript || kind == ViewType_Subscript || kind == ViewType_Dualscript;
}

// Bytes of UTF-8 text may be negative as char, which isalpha does not accept, hence the cast.
bool endsWithLetter(const std::string &s)
{
    return !s.empty() && isalpha(static_cast<unsigned char>(s.back()));
}

class FormulaWalk
{
public:
    explicit FormulaWalk(FormulaLanguage language) : m_language(language) {}

    // Relies on one more text than constructs: text 0, construct 0, text 1 and so on, where a text
    // may be empty. With a construct ending in \infty and then the text x, the result is "\infty
    // x", as "\inftyx" would be another command.
    std::string phrase(const NativeData::Phrase &p) const
    {
        if (m_language == FormulaLanguage::Omml)
            return ommlPhrase(p);
        const size_t n = p.constructs.size();
        // The two flags tell whether a construct stands before and after this text.
        std::string out = textInLanguage(p.texts.front(), m_language, {false, n > 0});
        for (size_t i = 0; i < n; ++i) {
            out += construct(p.constructs[i], out.empty());
            const std::string text = textInLanguage(p.texts[i + 1], m_language, {true, i + 1 < n});
            // A command that ends in a letter must not run into the text.
            if (m_language == FormulaLanguage::Latex && endsWithLetter(out) && !text.empty() &&
                isalpha(static_cast<unsigned char>(text.front())))
                out += ' ';
            out += text;
        }
        return out;
    }

    std::string slot(const SubPhrase &sub) const { return phrase(NativeData::readSlot(sub.child())); }

private:
    // A script's base is the element before it: the last character of the
    // text before, or the construct before when that text is empty. A script
    // that precedes takes the first character of the text after it.
    std::string ommlPhrase(const NativeData::Phrase &p) const
    {
        // `done` is finished output; `last` is the newest element, held back because a following
        // script may still take it as its base. For "ab" with a superscript, done is "a" and last
        // is "b"; the script then replaces last with an element that contains "b".
        std::string done, last;
        const auto text = [&](const Text &t) {
            std::string head, tail;
            ommlTextParts(t, head, tail);
            // An empty text leaves `last` alone, so a script right after a construct takes that
            // construct as its base.
            if (tail.empty())
                return;
            done += last + head;
            last = tail;
        };
        text(p.texts.front());
        for (size_t i = 0; i < p.constructs.size(); ++i) {
            const NativeData::PhraseConstruct &c = p.constructs[i];
            if (takesBaseAfter(c)) {
                std::string head, tail, first;
                ommlTextParts(p.texts[i + 1], head, tail, &first);
                // The element before is not this script's base, so it is finished first.
                done += last;
                last = construct(c, false, first);
                if (!tail.empty()) {
                    done += last + head;
                    last = tail;
                }
                // The text after was already used up here, its first character as the base; going
                // on to text() would write it twice.
                continue;
            }
            if (takesBaseBefore(c)) {
                // The base moves into the new element, so it is not added to `done` as well.
                last = construct(c, last.empty(), last);
            } else {
                done += last;
                last = construct(c, false);
            }
            text(p.texts[i + 1]);
        }
        return done + last;
    }

    static bool precedes(const google::protobuf::Message &message)
    {
        // Looked up by name because the message type varies by kind; a type without the field
        // counts as not preceding.
        const google::protobuf::FieldDescriptor *precede = message.GetDescriptor()->FindFieldByName("precede");
        return precede && message.GetReflection()->GetBool(message, precede);
    }

    static bool takesBaseBefore(const NativeData::PhraseConstruct &c)
    {
        return isScriptKind(c.kind) && c.message && !precedes(*c.message);
    }

    static bool takesBaseAfter(const NativeData::PhraseConstruct &c)
    {
        return isScriptKind(c.kind) && c.message && precedes(*c.message);
    }

    // Writes one construct from its row in the table; a kind without a row, or one without a
    // message, gives an empty string. `atStart` matters for LaTeX only, `base` is filled for OMML
    // scripts only.
    std::string construct(const NativeData::PhraseConstruct &c, bool atStart, const std::string &base = {}) const
    {
        const ConstructColumns *row = constructColumnsOf(c.kind);
        if (!row || !c.message)
            return {};
        const google::protobuf::Message &message = *c.message;
        ConstructWriting writing{message, {}, base};
        const google::protobuf::Descriptor *descriptor = message.GetDescriptor();
        const google::protobuf::Reflection *reflection = message.GetReflection();
        for (int i = 0; i < descriptor->field_count(); ++i) {
            const google::protobuf::FieldDescriptor *field = descriptor->field(i);
            // Scalar fields have a null message type and are skipped too; the check also makes the
            // casts to SubPhrase below valid.
            if (field->message_type() != SubPhrase::descriptor())
                continue;
            if (field->is_repeated()) {
                for (int j = 0; j < reflection->FieldSize(message, field); ++j)
                    writing.slots.emplace_back(
                        field->name(),
                        slot(static_cast<const SubPhrase &>(reflection->GetRepeatedMessage(message, field, j))));
            } else if (reflection->HasField(message, field)) {
                // An unset slot is left out rather than written empty, so slots are told apart by
                // field name, not by position.
                writing.slots.emplace_back(field->name(),
                                           slot(static_cast<const SubPhrase &>(reflection->GetMessage(message, field))));
            }
        }
        if (m_language == FormulaLanguage::Omml)
            return row->omml(writing);
        std::string out = row->latex(writing);
        // A script at the start of a phrase, or one that precedes, has an empty base.
        if (isScriptKind(c.kind)) {
            const google::protobuf::FieldDescriptor *precede = descriptor->FindFieldByName("precede");
            // Without the empty group, a script that precedes would attach to whatever was written
            // before it.
            if (atStart || (precede && reflection->GetBool(message, precede)))
                out = "{}" + out;
        }
        return out;
    }

    FormulaLanguage m_language;
};

}  // namespace

bool writeNativeFormula(const View &root, FormulaLanguage language, std::string &out, std::string &error)
{
    const FormulaWalk walk(language);
    std::vector<std::string> rows;
    // Holds when the document sets none, and for a single phrase; only the LaTeX pile uses it.
    HorizontalAlignment alignment = Centered;
    if (root.view_type() == ViewType_LineList) {
        LineList document;
        if (!NativeData::unpack(root, &document)) {
            error = "The document does not unpack";
            return false;
        }
        if (document.has_horizontalalignment())
            alignment = document.horizontalalignment();
        for (const Line &line : document.line())
            rows.push_back(walk.phrase(NativeData::readLine(line.child())));
    } else if (root.view_type() == ViewType_SubPhrase) {
        SubPhrase phrase;
        if (!NativeData::unpack(root, &phrase)) {
            error = "The phrase does not unpack";
            return false;
        }
        rows.push_back(walk.slot(phrase));
    } else {
        error = "The data holds no equation document";
        return false;
    }
    // A document without lines still gives one empty row.
    if (rows.empty())
        rows.emplace_back();
    if (language == FormulaLanguage::Latex) {
        out = latexPile(rows, alignment);
        return true;
    }
    const std::string body = ommlPile(rows);
    out = "<m:oMath xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\"";
    // Declared only when the body uses the prefix.
    if (body.find("<w:") != std::string::npos)
        out += " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
    out += ">" + body + "</m:oMath>";
    return true;
}
