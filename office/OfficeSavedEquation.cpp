/*
 * Gets an editable equation out of saved bytes in two steps: a typed frame is stripped if there is
 * one, then the outer message and the record inside it are parsed. A failure on the way ends in a
 * fresh record, so the caller has no error to handle.
 */
#include "office/OfficeSavedEquation.h"

#include "office/http/EquationInfoRecord.h"

#include <QtEndian>

#include <limits>

namespace {

constexpr qsizetype kHeader = 12;
constexpr quint32 kMaxName = 512;
constexpr quint32 kMaxPayload = 0x4000000;

quint32 at(const QByteArray &data, qsizetype offset)
{
    return qFromBigEndian<quint32>(data.constData() + offset);
}

} // namespace

QByteArray savedMessageBytes(const QByteArray &data)
{
    if (data.size() <= 11)
        return data;
    const quint32 nameLength = at(data, 4);
    if (nameLength < 1 || nameLength > kMaxName)
        return data;
    const quint64 total = at(data, 0);
    // With a 20 byte name, total must be at least 32, which keeps the length field read next,
    // bytes 28 to 31, inside the data.
    if (total < quint64(nameLength) + kHeader || total > quint64(data.size()))
        return data;
    const quint64 payloadLength = at(data, 8 + nameLength);
    if (payloadLength > kMaxPayload)
        return data;
    const quint64 payloadStart = kHeader + nameLength;
    if (payloadStart + payloadLength > total)
        return data;
    return data.mid(qsizetype(payloadStart), qsizetype(payloadLength));
}

OvexIM::Node::Equation equationFromSavedData(const QByteArray &data)
{
    const QByteArray bytes = savedMessageBytes(data);
    OvexIM::Node::UpdateEquationMessage message;
    OvexIM::Node::Equation equation;
    if (!bytes.isEmpty() && bytes.size() <= std::numeric_limits<int>::max() && message.ParseFromArray(bytes.constData(), int(bytes.size())) && !message.meta().empty()
        && equation.ParseFromString(message.meta()))
        return equation;
    return newEquationRecord();
}
