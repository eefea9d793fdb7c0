/*
 * Reads stored equation records and turns them into LaTeX, raw field bytes or a short label. Two
 * layers of bytes are in play: an Equation record, and the TWLEquationInfo that its data field may
 * hold. templateLatex takes the outer record and tries its own text first, then goes through the
 * engine functions to the inner body. The engineInfo functions take the inner bytes directly, so
 * the two kinds of argument must not be mixed up.
 */
#include "proto/EquationTemplateData.h"

#include "proto/Tarvequillo.pb.h"
#include "proto/TarvequilloWexel.pb.h"

#include <google/protobuf/descriptor.h>

using OvexIM::Node::Equation;
using TarvequilloWexel::Message::TWLEquationInfo;

namespace {

// ParsePartialFromArray: stored records may lack required fields.
template <typename M>
bool parsePartial(const QByteArray &bytes, M &message)
{
    return message.ParsePartialFromArray(bytes.constData(), int(bytes.size()));
}

// A number the schema does not have gives null, which the callers turn into an empty result.
const google::protobuf::FieldDescriptor *fieldByNumber(const google::protobuf::Message &message, int number)
{
    const auto *descriptor = message.GetDescriptor();
    return descriptor ? descriptor->FindFieldByNumber(number) : nullptr;
}

} // namespace

QByteArray equationDataField(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    Equation equation;
    if (!parsePartial(bytes, equation) || !equation.has_data())
        return {};
    return QByteArray::fromStdString(equation.data());
}

bool parseEquationInfoBytes(const QByteArray &bytes, TWLEquationInfo *info)
{
    if (!info || bytes.isEmpty())
        return false;
    // A failed parse can leave some fields already filled in, so info is meaningful only when this
    // returns true.
    return parsePartial(bytes, *info);
}

bool parseEngineEquationInfo(const QByteArray &equationBytes, TWLEquationInfo *info)
{
    if (!info || equationBytes.isEmpty())
        return false;
    // A missing data field and an empty one look alike here. Both must stop now, because zero
    // bytes would parse successfully as settings with nothing set.
    const QByteArray field = equationDataField(equationBytes);
    if (field.isEmpty())
        return false;
    return parsePartial(field, *info);
}

QString engineTemplateLatex(const QByteArray &equationBytes)
{
    TWLEquationInfo info;
    if (!parseEngineEquationInfo(equationBytes, &info) || !info.has_body())
        return {};
    const QString body = QString::fromStdString(info.body());
    // Trimming only tests for blankness; a body with text keeps its outer whitespace.
    return body.trimmed().isEmpty() ? QString() : body;
}

QString templateLatex(const QByteArray &data)
{
    if (data.isEmpty())
        return {};
    Equation equation;
    if (parsePartial(data, equation) && equation.has_latex()) {
        const QString latex = QString::fromStdString(equation.latex());
        if (!latex.trimmed().isEmpty())
            return latex;
    }
    // Reached when the record does not parse, has no latex or has only whitespace there.
    return engineTemplateLatex(data);
}

QString engineInfoStringField(const QByteArray &infoBytes, int fieldNumber)
{
    TWLEquationInfo info;
    if (!parseEquationInfoBytes(infoBytes, &info))
        return {};
    return messageStringField(info, fieldNumber);
}

QByteArray engineInfoBytesField(const QByteArray &infoBytes, int fieldNumber)
{
    TWLEquationInfo info;
    if (!parseEquationInfoBytes(infoBytes, &info))
        return {};
    const auto *field = fieldByNumber(info, fieldNumber);
    if (!field)
        return {};
    const auto *reflection = info.GetReflection();
    if (!reflection->HasField(info, field))
        return {};
    // GetString may be used on string and bytes fields only; protobuf treats another type as a
    // fatal usage error.
    if (field->type() != google::protobuf::FieldDescriptor::TYPE_STRING
        && field->type() != google::protobuf::FieldDescriptor::TYPE_BYTES)
        return {};
    // Copied by length, so zero bytes inside the value survive and the result outlives info.
    return QByteArray::fromStdString(reflection->GetString(info, field));
}

QString messageStringField(const google::protobuf::Message &message, int fieldNumber)
{
    const auto *field = fieldByNumber(message, fieldNumber);
    // HasField and GetString work on singular fields, so a repeated one is turned away before
    // either is called.
    if (!field || field->is_extension() || field->is_repeated())
        return {};
    const auto *reflection = message.GetReflection();
    if (!reflection->HasField(message, field))
        return {};
    if (field->type() != google::protobuf::FieldDescriptor::TYPE_STRING
        && field->type() != google::protobuf::FieldDescriptor::TYPE_BYTES)
        return {};
    // A bytes field is decoded as UTF-8 here, whereas engineInfoBytesField returns it unchanged.
    return QString::fromStdString(reflection->GetString(message, field));
}

QString templateLatexSummary(const QString &latex)
{
    if (latex.isEmpty())
        return latex;
    QString text = latex;
    text.replace(QStringLiteral("\\frac"), QString(QChar(0x2044)));
    text.replace(QStringLiteral("\\times"), QString(QChar(0x00D7)));
    text.replace(QStringLiteral("\\sqrt"), QString(QChar(0x221A)));
    // Measured after the replacements: 84 units with one \frac shrink to 80 and are returned
    // whole.
    if (text.size() <= 80)
        return text;
    // Math letters lie outside the BMP: never keep half of a surrogate pair.
    qsizetype keep = 77;
    // With keep at 77 the last unit kept is number 76, counting from 0. If that is a high
    // surrogate, keep drops to 76 and the whole pair goes.
    if (text.at(keep - 1).isHighSurrogate())
        --keep;
    return text.left(keep) + QChar(0x2026);
}
