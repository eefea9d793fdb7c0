#pragma once

// Reference counting and QueryInterface for an object with one interface
// (and IUnknown): the plain, single-apartment form.
#include "platform/com/ComInterfaces.h"

template <class Interface, const IID &Iid>
class ComObjectBase : public Interface
{
public:
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        if (!out)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == Iid) {
            *out = static_cast<Interface *>(this);
            this->AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        const ULONG n = --m_refs;
        if (n == 0)
            delete this;
        return n;
    }

protected:
    virtual ~ComObjectBase() = default;

private:
    ULONG m_refs = 1;
};
