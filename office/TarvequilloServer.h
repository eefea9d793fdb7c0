#pragma once

#include <QObject>

// A server that office programs talk to; the controller starts it.
class TarvequilloServer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~TarvequilloServer() override;

    virtual bool start() = 0;
    virtual void stop() = 0;
};
