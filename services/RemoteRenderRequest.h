#pragma once
// One LaTeX compilation for the remote rendering API; engine and mode travel
// as the API's words ("pdflatex", "xelatex", "lualatex:"; "display", ...).
#include <QColor>
#include <QMetaType>
#include <QString>

struct RemoteRenderRequest
{
    QString taskId = QStringLiteral("task01");
    QString preamble;
    QString body;
    QString engineType;
    QString equationMode;
    QColor color = Qt::black;
    double fontSize = 12.0;
    float leftMargin = 0;
    float topMargin = 0;
    float rightMargin = 0;
    float bottomMargin = 0;
    QString locale = QStringLiteral("zh_cn");
};
Q_DECLARE_METATYPE(RemoteRenderRequest)
