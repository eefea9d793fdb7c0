#pragma once

#include <QByteArray>
#include <QObject>

#include "services/RenderServiceCall.h"

// Sends MTEF data to the MTEF parse service and returns native equation data
// (toTQData) or LaTeX. Main thread only.
class MTEFParserClient : public QObject
{
    Q_OBJECT
public:
    static MTEFParserClient &instance();

    void parse(const QByteArray &mtef, bool toTQData, std::function<void(const QByteArray &)> onSuccess,
               ServiceErrorCallback onError);

private:
    MTEFParserClient() = default;
    void postWithAuth(const QUrl &url, const QByteArray &body, std::function<void(const QByteArray &)> onSuccess,
                      ServiceErrorCallback onError);
};
