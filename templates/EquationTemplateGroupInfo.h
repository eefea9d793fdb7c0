#pragma once

#include "proto/EquationTemplateEntry.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QtGlobal>

// A template group; an id below 1 is no group. The store leaves `templates` empty.
struct EquationTemplateGroupInfo
{
    qint64 id = 0;
    QString name;
    QList<EquationTemplateEntry> templates;
};

Q_DECLARE_METATYPE(EquationTemplateGroupInfo)
