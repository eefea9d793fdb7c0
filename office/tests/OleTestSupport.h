#pragma once

// A container's side for the OLE tests: a client site and an advise sink
// that log every call, and a probe server that answers edits.
#include "office/OleBridge.h"
#include "office/TarvequilloOleServer.h"
#include "platform/com/ComInterfaces.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

#include <cstdlib>
#include <sys/stat.h>
#include <functional>
#include <string>

// Registry hives of a test's own, removed afterwards.
struct HiveSandbox {
    std::string dir;
    HiveSandbox()
    {
        char pattern[] = "/tmp/tq-olehives-XXXXXX";
        dir = mkdtemp(pattern);
        setenv("TARVEQUILLO_USER_HIVE", (dir + "/user.reg").c_str(), 1);
        setenv("TARVEQUILLO_MACHINE_HIVE", (dir + "/machine.reg").c_str(), 1);
        // Classes this process serves are published here, not beside the user's.
        mkdir((dir + "/run").c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", (dir + "/run").c_str(), 1);
    }
    ~HiveSandbox()
    {
        unsetenv("TARVEQUILLO_USER_HIVE");
        unsetenv("TARVEQUILLO_MACHINE_HIVE");
        unsetenv("XDG_RUNTIME_DIR");
        std::system(("rm -rf '" + dir + "'").c_str());
    }
};

inline QCoreApplication &oleTestApplication()
{
    static int argc = 1;
    static char name[] = "office_tests";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = QCoreApplication::instance() ? QCoreApplication::instance()
                                                                 : new QCoreApplication(argc, argv);
    return *app;
}

class LoggingSite final : public IOleClientSite, public IAdviseSink
{
public:
    QStringList log;
    ULONG refs = 1;

    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        if (iid == IID_IUnknown || iid == IID_IOleClientSite)
            *out = static_cast<IOleClientSite *>(this);
        else if (iid == IID_IAdviseSink)
            *out = static_cast<IAdviseSink *>(this);
        else
            return *out = nullptr, E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT SaveObject() override { return log << QStringLiteral("SaveObject"), S_OK; }
    HRESULT GetMoniker(DWORD, DWORD, void **) override { return E_NOTIMPL; }
    HRESULT GetContainer(IOleContainer **) override { return E_NOTIMPL; }
    HRESULT ShowObject() override { return log << QStringLiteral("ShowObject"), S_OK; }
    HRESULT OnShowWindow(BOOL) override { return S_OK; }
    HRESULT RequestNewObjectLayout() override { return log << QStringLiteral("RequestNewObjectLayout"), S_OK; }
    void OnDataChange(FORMATETC *f, STGMEDIUM *) override
    {
        log << QStringLiteral("OnDataChange %1").arg(f ? f->cfFormat : 0);
    }
    void OnViewChange(DWORD aspect, LONG index) override
    {
        log << QStringLiteral("OnViewChange %1 %2").arg(aspect).arg(index);
    }
    void OnRename(void *) override {}
    void OnSave() override { log << QStringLiteral("OnSave"); }
    void OnClose() override { log << QStringLiteral("OnClose"); }
};

// Answers each edit request with the result that answer() gives (on the
// next turn of the event loop, as the editor window would).
class ProbeOleServer final : public TarvequilloOleServer
{
public:
    std::function<OleEditResult(const QByteArray &)> answer;
    int requests = 0;
    int activations = 0;
    QByteArray lastData;

    bool requestOleEdit(TarvequilloEquationObject *object, const QByteArray &data) override
    {
        ++requests;
        lastData = data;
        if (!answer)
            return true;  // the editor stays open
        const OleEditResult result = answer(data);
        QTimer::singleShot(0, this, [object, result] { postEditResult(object, result); });
        return true;
    }
    bool requestOleActivate(TarvequilloEquationObject *) override
    {
        ++activations;
        return true;
    }
};
