#pragma once

#include <QString>
#include <QtGlobal>

// A template group as the template panel lists it; an id below 1 is no group.
struct EquationTemplateGroupInfo
{
    qint64 id = 0;
    QString name;
};
