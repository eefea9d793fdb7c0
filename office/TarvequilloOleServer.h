#pragma once

#include "office/TarvequilloServer.h"

#include <QByteArray>

#include <functional>

class TarvequilloEquationObject;

// The OLE server that Word and PowerPoint embed equations through. Until
// the editor side lands it starts and stops the COM server and answers
// every edit request as cancelled.
class TarvequilloOleServer : public TarvequilloServer
{
    Q_OBJECT
public:
    explicit TarvequilloOleServer(QObject *parent = nullptr);

    void setApplication(QObject *application);
    void setEmbeddingMode(bool embedded);
    bool isEmbeddingMode() const { return m_embedded; }
    void setOpenMainWindowHandler(std::function<void()> handler);

    bool start() override;
    void stop() override;

    // The COM side's requests, posted to this thread by the bridge.
    virtual bool requestOleEdit(TarvequilloEquationObject *object, const QByteArray &data);
    virtual bool requestOleActivate(TarvequilloEquationObject *object);

protected:
    // Hands the COM object its answer (ok false: cancelled or failed).
    void deliverResultToComObject(TarvequilloEquationObject *object, bool ok, const QByteArray &frame,
                                  const QByteArray &picture, const QString &error, uint32_t baseline);
    QObject *application() const { return m_application; }

private:
    QObject *m_application = nullptr;
    bool m_embedded = false;
    bool m_running = false;
    std::function<void()> m_openMainWindow;
};
