#pragma once

// Internals of the COM runtime shared between its files.
#include "platform/com/ComInterfaces.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

HRESULT createComponentCategoriesManagerFactory(REFIID iid, void **out);
HRESULT createVerbEnumerator(const std::vector<std::pair<LONG, std::u16string>> &verbs, IEnumOLEVERB **out);
IOleAdviseHolder *createOleAdviseHolder();
IDataAdviseHolder *createDataAdviseHolder();

// The classes this process serves to others right now.
std::vector<CLSID> comResumedClasses();
// The registered, resumed class object of a class with a reference, or null.
IUnknown *comFindClassFactory(REFCLSID clsid);

// Hooks for serving and reaching classes across processes. Without hooks
// installed the channel over Unix sockets serves (platform/com/ComChannel.h).
void comClassesChanged();
HRESULT comGetRemoteClassObject(REFCLSID clsid, REFIID iid, void **out);
void comSetChannel(std::function<void()> classesChanged,
                   std::function<HRESULT(REFCLSID, REFIID, void **)> remoteClassObject);
