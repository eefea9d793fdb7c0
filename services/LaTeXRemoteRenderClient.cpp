#include "services/LaTeXRemoteRenderClient.h"

#include <QTimer>

LaTeXRemoteRenderClient::LaTeXRemoteRenderClient(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<RemoteRenderRequest>("LaTeXRemoteRenderClient::RenderRequest");
}

QString LaTeXRemoteRenderClient::engineName(int engineType)
{
    switch (engineType) {
    case 1:
        return QStringLiteral("pdflatex");
    case 3:
        return QStringLiteral("lualatex:");
    default:
        return QStringLiteral("xelatex");
    }
}

QString LaTeXRemoteRenderClient::modeName(int mode)
{
    switch (mode) {
    case 2:
        return QStringLiteral("inline");
    case 3:
        return QStringLiteral("text");
    case 4:
        return QStringLiteral("eqnarray");
    case 5:
        return QStringLiteral("align");
    default:
        return QStringLiteral("display");
    }
}

void LaTeXRemoteRenderClient::render(const RenderRequest &)
{
    // Answered from the event loop, as a network reply would be.
    QTimer::singleShot(0, this, [this] { emit renderFailed(tr("The remote LaTeX renderer is not available yet.")); });
}
