#pragma once
// The OLE server that Word and PowerPoint embed equations through: turns the
// COM side's edit and activation requests into handler calls, keeps the
// bookkeeping of open edits per COM object, frames the result for the
// object's "E" stream and decides whether the process may exit.

#include "office/TarvequilloServer.h"

#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>

class TarvequilloEquationObject;

// The client of one OLE edit: the COM object that asked for it.
class TarvequilloOleClient : public TarvequilloClient
{
public:
    using TarvequilloClient::TarvequilloClient;
    TarvequilloEquationObject *comObject = nullptr;

    // "ole-" and the object's address in lower-case hexadecimal.
    static QString clientIdFor(const TarvequilloEquationObject *object);
};

class TarvequilloOleServer : public TarvequilloServer
{
    Q_OBJECT
public:
    static constexpr const char *kEquationId = "edit";

    explicit TarvequilloOleServer(QObject *parent = nullptr);
    ~TarvequilloOleServer() override;

    void setApplication(QObject *application);
    void setEmbeddingMode(bool embedded);
    bool isEmbeddingMode() const { return m_embedded; }
    void setOpenMainWindowHandler(std::function<void()> handler);
    bool hasOpenMainWindowHandler() const { return bool(m_openMainWindow); }

    bool start() override;
    // Safe to call more than once (exit confirmation, then end of the run).
    void stop() override;
    void sendResult(const QString &equationId, const OvexIM::Node::Equation &equation, const QByteArray &content,
                    uint32_t baseline, uint32_t a, uint32_t b, TarvequilloClient *client,
                    const QByteArray &meta) override;
    void finishEdit(const QString &equationId, TarvequilloClient *client) override;

    // The COM side's requests, posted to this thread by the bridge. A refused
    // edit request answers its object once with ok false.
    virtual bool requestOleEdit(TarvequilloEquationObject *object, const QByteArray &data);
    virtual bool requestOleActivate(TarvequilloEquationObject *object);

    // Exit confirmation: an edit is open / nothing holds the process.
    bool hasActiveEdits() const;
    bool canExit() const;

    // The id the next result message carries (process-wide, from 1).
    static uint64_t nextMessageId();

protected:
    // Ends an edit with an empty answer (the editor closed without export).
    void completeEditWithoutResult(TarvequilloClient *client, const QString &equationId);
    void forgetComObject(TarvequilloEquationObject *object);
    // Hands the COM object its answer; the error is cut to 255 UTF-16 units.
    void deliverResultToComObject(TarvequilloEquationObject *object, bool ok, const QByteArray &frame,
                                  const QByteArray &picture, const QString &error, uint32_t baseline);
    QObject *application() const { return m_application; }

private:
    struct PendingEdit {
        TarvequilloEquationObject *comObject = nullptr;
        bool resultDelivered = false;
    };
    struct LiveObject {
        // A client that is gone has ended its edit.
        QPointer<TarvequilloClient> client;
        QString equationId;
    };

    bool refuseEdit(TarvequilloEquationObject *object, const QString &error = {});

    QObject *m_application = nullptr;
    bool m_embedded = false;
    bool m_started = false;
    std::function<void()> m_openMainWindow;
    QHash<QString, PendingEdit> m_pendingEdits;
    QHash<TarvequilloEquationObject *, LiveObject> m_liveObjects;
};
