#pragma once

// The process as a local COM server: COM and OLE initialisation on the main
// thread, the class objects of the equation classes, the server-process
// references and the delayed shutdown that ends the message loop.
#include "platform/com/ComObjectBase.h"

bool initComServer();
HRESULT registerComClassObjects();
bool startComServer();
void stopComServer();
void holdServerProcess();
void releaseServerProcess();

// The module's lock and unlock: a server-process reference each; the unlock
// that reaches 0 starts the shutdown.
ULONG lockModule();
ULONG releaseModuleReference();

// The module that holds this code (kept after the first call).
HINSTANCE currentModuleHandle();

// The class factory shared by the older and further class identifiers.
class TarvequilloOleAliasClassFactory final : public ComObjectBase<IClassFactory, IID_IClassFactory>
{
public:
    HRESULT CreateInstance(IUnknown *outer, REFIID iid, void **out) override;
    HRESULT LockServer(BOOL lock) override;
};
