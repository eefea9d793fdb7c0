#pragma once

// Reading the bytes of a stored template: its LaTeX, the settings of a LaTeX
// engine template and the short text shown for a row without a thumbnail.
// Pure functions: bad bytes give an empty result, never an error.

#include <QByteArray>
#include <QString>

namespace google::protobuf {
class Message;
}
namespace TarvequilloWexel::Message {
class TWLEquationInfo;
}

// The record's `data` field (possibly empty); empty when the bytes are no record.
QByteArray equationDataField(const QByteArray &bytes);
bool parseEquationInfoBytes(const QByteArray &bytes, TarvequilloWexel::Message::TWLEquationInfo *info);
bool parseEngineEquationInfo(const QByteArray &equationBytes, TarvequilloWexel::Message::TWLEquationInfo *info);
// The `body` of the engine settings in the record, or empty.
QString engineTemplateLatex(const QByteArray &equationBytes);
// The record's own LaTeX when it has some, else the engine body.
QString templateLatex(const QByteArray &data);
QString engineInfoStringField(const QByteArray &infoBytes, int fieldNumber);
QByteArray engineInfoBytesField(const QByteArray &infoBytes, int fieldNumber);
QString messageStringField(const google::protobuf::Message &message, int fieldNumber);
QString templateLatexSummary(const QString &latex);
