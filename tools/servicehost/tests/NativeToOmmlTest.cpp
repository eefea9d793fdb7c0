#include "ConstructSamples.h"
#include "NativeFixtures.h"
#include "tools/servicehost/NativeFormulaWriter.h"

#include <tinyxml2.h>

#include <map>

#include <gtest/gtest.h>

namespace {

using namespace fixtures;

std::string ommlOf(const View &document)
{
    std::string out, error;
    EXPECT_TRUE(writeNativeFormula(document, FormulaLanguage::Omml, out, error)) << error;
    return out;
}

// Element names in document order, "m:" ones only, and the values of m:val
// attributes of the elements named in `valued`.
std::string outline(const std::string &xml)
{
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.c_str(), xml.size()) != tinyxml2::XML_SUCCESS)
        return std::string("not well-formed: ") + doc.ErrorStr();
    std::string out;
    struct Walker : tinyxml2::XMLVisitor
    {
        std::string &out;
        explicit Walker(std::string &o) : out(o) {}
        bool VisitEnter(const tinyxml2::XMLElement &e, const tinyxml2::XMLAttribute *) override
        {
            const std::string name = e.Name();
            static const char *kValued[] = {"m:type", "m:chr", "m:begChr", "m:endChr", "m:limLoc", "m:pos", "w:color"};
            for (const char *v : kValued) {
                if (name == v) {
                    const char *value = e.Attribute(name == "w:color" ? "w:val" : "m:val");
                    out += name + "=" + (value ? value : "") + " ";
                    return true;
                }
            }
            if (name.rfind("m:", 0) == 0 && name != "m:r" && name != "m:t" && name != "m:rPr" && name != "m:sty" &&
                name != "m:e" && name != "m:oMath" && name.find("Pr") == std::string::npos)
                out += name + " ";
            return true;
        }
    } walker(out);
    doc.Accept(&walker);
    return out;
}

TEST(NativeToOmml, EveryKindIsWellFormedWithItsElements)
{
    // The elements that carry each kind (a selection of what Word expects).
    const std::map<ViewType, std::string> expected = {
        {ViewType_Fraction, "m:f m:num m:den "},
        {ViewType_SkewedFraction, "m:f m:type=skw m:num m:den "},
        {ViewType_Binomial, "m:d m:begChr=( m:endChr=) m:f m:type=noBar m:num m:den "},
        // A word with its limit beneath, not a fraction.
        {ViewType_LimitStack, "m:limLow m:lim "},
        {ViewType_SquareRoot, "m:rad m:degHide m:deg "},
        {ViewType_ScriptedRoot, "m:rad m:deg "},
        {ViewType_Superscript, "m:sSup m:sup "},
        {ViewType_Subscript, "m:sSub m:sub "},
        {ViewType_Dualscript, "m:sSubSup m:sub m:sup "},
        {ViewType_Group, "m:d m:begChr=( m:endChr=) "},
        {ViewType_Interval, "m:d m:begChr=( m:endChr=] "},
        {ViewType_Matrix, "m:d m:begChr=[ m:endChr=] m:m m:mr m:mr "},
        {ViewType_Cases, "m:d m:begChr={ m:endChr= m:m m:mr m:mr "},
        {ViewType_Pile, "m:eqArr "},
        {ViewType_BigOperatorWithSubAndSuper, "m:nary m:chr=\u2211 m:limLoc=undOvr m:sub m:sup "},
        {ViewType_IntegralWithSubAndSuper, "m:nary m:chr=\u222B m:limLoc=subSup m:sub m:sup "},
        {ViewType_Accent, "m:acc m:chr=\u0302 "},
        {ViewType_OverBrace, "m:groupChr m:chr=\u23DE m:pos=top m:vertJc "},
        {ViewType_UnderBrace, "m:groupChr m:chr=\u23DF m:pos=bot m:vertJc "},
        {ViewType_OverLine, "m:bar m:pos=top "},
        {ViewType_OverstrikeCrossOut, "m:borderBox m:hideTop m:hideBot m:hideLeft m:hideRight m:strikeBLTR "},
        {ViewType_Box, "m:borderBox "},
        {ViewType_BraketNotation, "m:d m:begChr=\u27E8 m:sepChr m:endChr=\u27E9 "},
    };
    for (const ConstructSample &s : constructSamples()) {
        const std::string xml = ommlOf(documentOf(*s.message));
        const std::string got = outline(xml);
        EXPECT_EQ(got.find("not well-formed"), std::string::npos) << ViewType_Name(s.kind) << got << xml;
        if (auto e = expected.find(s.kind); e != expected.end()) {
            EXPECT_EQ(got, e->second) << ViewType_Name(s.kind);
        }
    }
}

// The text of an element and what it holds, m:t by m:t.
std::string textOf(const tinyxml2::XMLElement *e)
{
    std::string out;
    if (!e)
        return out;
    if (std::string(e->Name()) == "m:t" && e->GetText())
        out += e->GetText();
    for (const tinyxml2::XMLElement *c = e->FirstChildElement(); c; c = c->NextSiblingElement())
        out += textOf(c);
    return out;
}

// Each top-level script's base, [..] for scripts after it (with () where the
// base is a delimited group) and <..> for scripts before it, then the text
// outside all scripts, "|" apart.
std::string scriptBases(const std::string &xml)
{
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.c_str(), xml.size()) != tinyxml2::XML_SUCCESS)
        return "not well-formed";
    std::string bases, outside;
    for (const tinyxml2::XMLElement *c = doc.RootElement()->FirstChildElement(); c; c = c->NextSiblingElement()) {
        const std::string name = c->Name();
        if (name == "m:sSup" || name == "m:sSub" || name == "m:sSubSup") {
            const tinyxml2::XMLElement *base = c->FirstChildElement("m:e");
            bases += "[" + textOf(base) + (base && base->FirstChildElement("m:d") ? "()" : "") + "]";
        } else if (name == "m:sPre") {
            bases += "<" + textOf(c->FirstChildElement("m:e")) + ">";
        } else {
            outside += textOf(c);
        }
    }
    return bases + "|" + outside;
}

// A script's base is the element before it, as Office MathML expects, not
// an empty box with that element outside.
TEST(NativeToOmml, AScriptsBaseIsTheElementBeforeIt)
{
    Superscript square;
    *square.mutable_child() = slot("2");
    Subscript index;
    *index.mutable_child() = slot("i");
    Group group;
    group.set_left_glyph_name("parenleft");
    group.set_right_glyph_name("parenright");
    *group.mutable_child() = slot("a");
    TextAttribute typed;
    typed.set_fontsize(12);
    const struct
    {
        View doc;
        std::string bases;
    } cases[] = {
        {document({{text("x"), NativeData::packed(square), text("+1")}}), "[x]|+1"},
        {document({{text("ab"), NativeData::packed(index), text("")}}), "[b]|a"},
        {document({{text("2x", typed), NativeData::packed(index), text("")}}), "[x]|2"},
        {document({{text("sin", typed), NativeData::packed(square), text("x", typed)}}), "[sin]|x"},
        {document({{text(""), NativeData::packed(group), text(""), NativeData::packed(square), text("")}}), "[a()]|"},
        {document({{text("x"), NativeData::packed(index), text(""), NativeData::packed(square), text("")}}), "[xi]|"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(scriptBases(ommlOf(c.doc)), c.bases) << ommlOf(c.doc);
}

// The first n-ary object's body, then the text after it, "|" apart.
std::string naryBodyAndAfter(const std::string &xml)
{
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.c_str(), xml.size()) != tinyxml2::XML_SUCCESS)
        return "not well-formed";
    const tinyxml2::XMLElement *nary = doc.RootElement()->FirstChildElement("m:nary");
    if (!nary)
        return "no m:nary";
    std::string after;
    for (const tinyxml2::XMLElement *c = nary->NextSiblingElement(); c; c = c->NextSiblingElement())
        after += textOf(c);
    return textOf(nary->FirstChildElement("m:e")) + "|" + after;
}

// A big operator without an operand is an n-ary object all the same, so that
// Word sets its limits under and over the sign (beside an integral); its body
// is empty and the text after it stays outside.
TEST(NativeToOmml, OperatorsWithoutOperandAreNary)
{
    Character sum;
    sum.set_code_point(0x2211);
    CharacterWithSub product;
    product.set_code_point(0x220F);
    *product.mutable_sub_script() = slot("i");
    CharacterWithSubAndSuper limits;
    limits.set_code_point(0x2211);
    *limits.mutable_sub_script() = slot("i=1");
    *limits.mutable_super_script() = slot("n");
    IntegralWithSubAndSuper integral;
    integral.set_code_point(0x222B);
    *integral.mutable_sub_script() = slot("a");
    *integral.mutable_super_script() = slot("b");
    // The operator-slot kinds, with the sign typed into the slot.
    SumStyleBigOperatorWithSubAndSuper typedSum;
    *typedSum.mutable_largeoperatorcharacter() = slot("\u2211");
    *typedSum.mutable_sub_script() = slot("i");
    *typedSum.mutable_super_script() = slot("n");
    SumStyleBigOperatorWithSuper typedUnion;
    *typedUnion.mutable_largeoperatorcharacter() = slot("\u22C3");
    *typedUnion.mutable_super_script() = slot("n");
    IntegralStyleBigOperatorWithSub typedContour;
    *typedContour.mutable_largeoperatorcharacter() = slot("\u222E");
    *typedContour.mutable_sub_script() = slot("C");
    // A word or a letter is no n-ary sign: it keeps its limits as they stand.
    SumStyleBigOperatorWithSub typedWord;
    *typedWord.mutable_largeoperatorcharacter() = slot("max");
    *typedWord.mutable_sub_script() = slot("k");
    IntegralStyleBigOperatorWithSubAndSuper typedLetter;
    *typedLetter.mutable_largeoperatorcharacter() = slot("F");
    *typedLetter.mutable_sub_script() = slot("a");
    *typedLetter.mutable_super_script() = slot("b");
    const struct {
        const google::protobuf::Message &construct;
        std::string outline;
        std::string bodyAndAfter;
    } cases[] = {
        {sum, "m:nary m:chr=\u2211 m:limLoc=undOvr m:subHide m:supHide m:sub m:sup ", "|y"},
        {product, "m:nary m:chr=\u220F m:limLoc=undOvr m:supHide m:sub m:sup ", "|y"},
        {limits, "m:nary m:chr=\u2211 m:limLoc=undOvr m:sub m:sup ", "|y"},
        {integral, "m:nary m:chr=\u222B m:limLoc=subSup m:sub m:sup ", "|y"},
        {typedSum, "m:nary m:chr=\u2211 m:limLoc=undOvr m:sub m:sup ", "|y"},
        {typedUnion, "m:nary m:chr=\u22C3 m:limLoc=undOvr m:subHide m:sub m:sup ", "|y"},
        {typedContour, "m:nary m:chr=\u222E m:limLoc=subSup m:supHide m:sub m:sup ", "|y"},
        {typedWord, "m:limLow m:lim ", "no m:nary"},
        {typedLetter, "m:sSubSup m:sub m:sup ", "no m:nary"},
    };
    for (const auto &c : cases) {
        const std::string xml = ommlOf(documentOf(c.construct));
        EXPECT_EQ(outline(xml), c.outline) << xml;
        EXPECT_EQ(naryBodyAndAfter(xml), c.bodyAndAfter) << xml;
    }
}

// A vector's arrow is the one the editor draws over or under its slot.
TEST(NativeToOmml, AVectorKeepsItsArrow)
{
    const struct {
        bool under, harpoon, left, right;
        std::string outline;
    } cases[] = {
        {false, false, false, true, "m:groupChr m:chr=\u2192 m:pos=top m:vertJc "},
        {false, false, true, false, "m:groupChr m:chr=\u2190 m:pos=top m:vertJc "},
        {false, false, true, true, "m:groupChr m:chr=\u2194 m:pos=top m:vertJc "},
        {false, true, false, true, "m:groupChr m:chr=\u21C0 m:pos=top m:vertJc "},
        {true, false, false, true, "m:groupChr m:chr=\u2192 m:pos=bot m:vertJc "},
        {true, true, true, false, "m:groupChr m:chr=\u21BD m:pos=bot m:vertJc "},
    };
    for (const auto &c : cases) {
        Vector v;
        *v.mutable_mainslot() = slot("v");
        v.set_arrowunderslot(c.under);
        v.set_harpoon(c.harpoon);
        v.set_hasleftarrow(c.left);
        v.set_hasrightarrow(c.right);
        EXPECT_EQ(outline(ommlOf(documentOf(v))), c.outline) << c.under << c.harpoon << c.left << c.right;
    }
}

// A double over- or underline keeps both lines.
TEST(NativeToOmml, ADoubleLineKeepsBothLines)
{
    OverLine over;
    *over.mutable_child() = slot("a");
    over.set_doubleline(true);
    UnderLine under;
    *under.mutable_child() = slot("a");
    under.set_doubleline(true);
    UnderLine single;
    *single.mutable_child() = slot("a");
    EXPECT_EQ(outline(ommlOf(documentOf(over))), "m:bar m:pos=top m:bar m:pos=top ");
    EXPECT_EQ(outline(ommlOf(documentOf(under))), "m:bar m:pos=bot m:bar m:pos=bot ");
    EXPECT_EQ(outline(ommlOf(documentOf(single))), "m:bar m:pos=bot ");
}

// A long division's quotient stands over the bar above the dividend, as the
// editor sets it, not before the bracket where a divisor would stand.
TEST(NativeToOmml, ALongDivisionsQuotientStandsOverTheBar)
{
    LongDivision plain;
    *plain.mutable_mainslot() = slot("144");
    LongDivision withQuotient = plain;
    *withQuotient.mutable_smallslot() = slot("12");
    EXPECT_EQ(outline(ommlOf(documentOf(plain))), "m:d m:begChr=) m:endChr= m:bar m:pos=top ");
    const std::string xml = ommlOf(documentOf(withQuotient));
    EXPECT_EQ(outline(xml), "m:limUpp m:d m:begChr=) m:endChr= m:bar m:pos=top m:lim ");
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse(xml.c_str(), xml.size()), tinyxml2::XML_SUCCESS);
    EXPECT_EQ(textOf(doc.RootElement()->FirstChildElement("m:limUpp")->FirstChildElement("m:lim")), "12") << xml;
}

// A script that precedes takes the element after it as its base, as the
// editor sets it, not an empty box with that element outside.
TEST(NativeToOmml, APrecedingScriptsBaseIsTheElementAfterIt)
{
    Superscript mass;
    *mass.mutable_child() = slot("14");
    mass.set_precede(true);
    Subscript index;
    *index.mutable_child() = slot("6");
    index.set_precede(true);
    Dualscript both;
    *both.mutable_subscript() = slot("6");
    *both.mutable_superscript() = slot("14");
    both.set_precede(true);
    Superscript charge;
    *charge.mutable_child() = slot("+");
    TextAttribute typed;
    typed.set_fontsize(12);
    const struct {
        View doc;
        std::string bases;
    } cases[] = {
        {document({{text("x"), NativeData::packed(mass), text("C+1")}}), "<C>|x+1"},
        {document({{text(""), NativeData::packed(both), text("Cy")}}), "<C>|y"},
        {document({{text(""), NativeData::packed(index), text("sin", typed)}}), "<sin>|"},
        // Scripts on both sides of one element.
        {document({{text(""), NativeData::packed(mass), text("C"), NativeData::packed(charge), text("")}}), "[14C]|"},
        {document({{text(""), NativeData::packed(mass), text("Cl"), NativeData::packed(charge), text("")}}), "<C>[l]|"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(scriptBases(ommlOf(c.doc)), c.bases) << ommlOf(c.doc);
}

// A bra or a ket has one angle and one bar, as the editor draws it.
TEST(NativeToOmml, ABraOrAKetHasOneAngle)
{
    BraketNotation bracket, bra, ket;
    *bracket.mutable_leftslot() = slot("a");
    *bracket.mutable_rightslot() = slot("b");
    *bra.mutable_leftslot() = slot("a");
    *ket.mutable_rightslot() = slot("b");
    EXPECT_EQ(outline(ommlOf(documentOf(bracket))), "m:d m:begChr=\u27E8 m:sepChr m:endChr=\u27E9 ");
    EXPECT_EQ(outline(ommlOf(documentOf(bra))), "m:d m:begChr=\u27E8 m:endChr=| ");
    EXPECT_EQ(outline(ommlOf(documentOf(ket))), "m:d m:begChr=| m:endChr=\u27E9 ");
}

TEST(NativeToOmml, RootFacesColoursStrikes)
{
    Text marked;
    TextFragment *f = marked.add_fragmentlist();
    f->set_content("y<&>");
    *f->mutable_attribute() = attribute(true, false, 0xFF8000);
    f->add_embellishment()->set_type(bottomLeftToTopRightDiagonalBar);
    const std::string xml = ommlOf(document({{NativeData::packed(marked)}}));
    EXPECT_EQ(outline(xml), "m:borderBox m:hideTop m:hideBot m:hideLeft m:hideRight m:strikeBLTR w:color=FF8000 ");
    EXPECT_NE(xml.find("<m:oMath xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\" "
                       "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"),
              std::string::npos);
    EXPECT_NE(xml.find("<m:sty m:val=\"b\"/>"), std::string::npos);
    EXPECT_NE(xml.find("m:strikeBLTR m:val=\"1\""), std::string::npos);
    EXPECT_NE(xml.find("y&lt;&amp;&gt;"), std::string::npos);
    // Without colours there is no w namespace; several lines make one equation array.
    const std::string plain = ommlOf(document({{text("a")}, {text("b")}}));
    EXPECT_EQ(plain.find("xmlns:w"), std::string::npos);
    EXPECT_EQ(outline(plain), "m:eqArr ");
}

}  // namespace
