#pragma once

#include "platform/com/ComInterfaces.h"

// The OLE server's classes in the registry: the main class, the older
// equation classes pointed at it, their ProgIDs, verbs and categories, once
// per user and once for the machine.
HRESULT registerOleServer();
HRESULT unregisterOleServer();

// Class identifiers the server answers for.
inline constexpr CLSID CLSID_TarvequilloEquationOop{0x0002CE03, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr CLSID CLSID_TarvequilloEquation{0xB8E3F2A1, 0x4C5D, 0x4E8F, {0x9B, 0x2A, 0x3D, 0x6E, 0x7F, 0x8A, 0x9B, 0x0C}};
inline constexpr CLSID CLSID_TarvequilloEquationExtra{0xC1D2E3F4, 0xA5B6, 0x4789, {0xCD, 0x01, 0x23, 0x45, 0x67, 0x89, 0x0A, 0xBC}};
inline constexpr CLSID CLSID_OlderEquation{0x0002CE02, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr CLSID CLSID_TarvequilloEquationOop56{0x0002CE03, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x56}};
inline constexpr GUID CATID_Insertable{0x40FC6ED3, 0x2438, 0x11CF, {0xA3, 0xDB, 0x08, 0x00, 0x36, 0xF1, 0x25, 0x02}};
inline constexpr GUID CATID_Programmable{0x40FC6ED5, 0x2438, 0x11CF, {0xA3, 0xDB, 0x08, 0x00, 0x36, 0xF1, 0x25, 0x02}};
