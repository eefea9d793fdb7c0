#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QtGlobal>

// A stored template as the store reads it back. `latex` and `summary` are
// worked out from `data` on reading; `image` is a PNG thumbnail.
struct EquationTemplateEntry
{
    qint64 id = 0;
    QString name;
    QString latex;
    QString summary;
    QByteArray image;
    QByteArray data;
};

Q_DECLARE_METATYPE(EquationTemplateEntry)
