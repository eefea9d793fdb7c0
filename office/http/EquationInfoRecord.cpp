/*
 * Turns the base64 text of a plug-in edit into an equation record, falling back to a fresh default
 * record when decoding or parsing fails, so callers get a record either way.
 */
#include "office/http/EquationInfoRecord.h"

#include "proto/OfficeRecord.h"

#include <QByteArray>

OvexIM::Node::Equation newEquationRecord()
{
    OvexIM::Node::Equation record;
    record.set_version(3);
    record.set_latex(std::string());
    record.set_foreground(OfficeRecord::kOpaqueBlack);
    record.set_baselineoffset(0.0);
    record.set_letterfontstyle(OvexIM::Node::Equation::Italic);
    record.set_mathfontname("XITSMath-Regular");
    return record;
}

OvexIM::Node::Equation equationRecordFromInfo(const QString &equationInfo)
{
    // Decoding is strict: one foreign character fails the whole text instead of being skipped.
    const auto decoded =
        QByteArray::fromBase64Encoding(equationInfo.toUtf8(), QByteArray::AbortOnBase64DecodingErrors);
    OvexIM::Node::Equation record;
    if (decoded && !decoded.decoded.isEmpty()
        && record.ParseFromArray(decoded.decoded.constData(), int(decoded.decoded.size())))
        return record;
    // A failed parse may have set some fields: none of them is kept.
    return newEquationRecord();
}
