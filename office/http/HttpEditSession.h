#pragma once
// One plug-in edit held between "/api/edit" and the fetch of its picture.

#include <QByteArray>
#include <QString>

#include <memory>

class HttpBodyFile;

struct HttpEditSession
{
    QString equationInfo;  // base64 of a serialised equation record
    bool display = false;
    bool done = false;
    bool cancelled = false;
    QByteArray png;
    QByteArray resultBody;  // the done reply, built once: pollers ask often
    std::shared_ptr<const HttpBodyFile> resultFile;  // resultBody, for sendfile
    QByteArray equationData;
    int baseline = 0;
    int renderA = 0;
    int renderB = 0;
    qint64 createdAt = 0;    // seconds since the epoch
    qint64 completedAt = 0;  // seconds since the epoch, once done
};
