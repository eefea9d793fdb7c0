#pragma once
// The office server interface: the request handlers that the controller
// installs, and the operations a concrete server (the OLE server) carries
// out for the controller. The controller knows only this interface.

#include "proto/Schemas.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

// The requesting side of one edit (one office document's object).
// Clients are children of their server and released with deleteLater.
class TarvequilloClient : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~TarvequilloClient() override;

    QString clientId;
};

class TarvequilloServer : public QObject
{
    Q_OBJECT
public:
    // What a render handler hands its success function.
    struct RenderResult {
        OvexIM::Node::Equation equation;
        QByteArray content;
        double baseline = 0.0;
        uint32_t a = 0;
        uint32_t b = 0;
    };

    using Done = std::function<void()>;
    using Failed = std::function<void()>;
    using EditEquationHandler = std::function<void(const QString &equationId, const OvexIM::Node::Equation &equation,
                                                   TarvequilloClient *client, Done done, Failed failed)>;
    using EditDataHandler = std::function<void(const QString &equationId, const QByteArray &data,
                                               TarvequilloClient *client, Done done, Failed failed)>;
    using ActivateEditorHandler = std::function<void(const QString &equationId, TarvequilloClient *client)>;
    using RenderHandler =
        std::function<void(const OvexIM::Node::Equation &equation, const QString &latex,
                           std::function<void(const RenderResult &)> onSuccess, std::function<void()> onFailure)>;

    using QObject::QObject;
    ~TarvequilloServer() override;

    // Filled by the controller; empty until then.
    EditEquationHandler editEquationHandler;
    EditDataHandler editDataHandler;
    ActivateEditorHandler activateEditorHandler;
    RenderHandler renderHandler;
    RenderHandler secondRenderHandler;

    virtual bool start() = 0;
    virtual void stop() = 0;
    // The finished equation of one edit: `content` the picture (EMF),
    // `baseline` in picture units, `a`/`b` the render service's two values,
    // `meta` the serialized record (may be empty: the equation is used then).
    virtual void sendResult(const QString &equationId, const OvexIM::Node::Equation &equation,
                            const QByteArray &content, uint32_t baseline, uint32_t a, uint32_t b,
                            TarvequilloClient *client, const QByteArray &meta) = 0;
    // The edit's window has gone (with or without a result before).
    virtual void finishEdit(const QString &equationId, TarvequilloClient *client) = 0;

    // The key of an edit: client id, "-", equation id.
    static QString editKey(const TarvequilloClient *client, const QString &equationId);
};
