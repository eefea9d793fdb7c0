#pragma once

#include <QByteArray>
#include <QObject>

#include "services/RenderServiceCall.h"

// Sends a LaTeX parse request (prepared by the visual editor) to the LaTeX
// parse service and returns the native equation data. Main thread only.
class LaTeXParserClient : public QObject
{
    Q_OBJECT
public:
    static LaTeXParserClient &instance();

    void parse(const QByteArray &latex, std::function<void(const QByteArray &)> onSuccess,
               ServiceErrorCallback onError);

private:
    LaTeXParserClient() = default;
    void postWithAuth(const QUrl &url, const QByteArray &body, std::function<void(const QByteArray &)> onSuccess,
                      ServiceErrorCallback onError);
};
