#pragma once

// Formats and storage media as they cross between processes, and the
// release of a medium a call handed out.
#include "platform/com/ComInterfaces.h"

constexpr DWORD TYMED_FILE = 2;
constexpr DWORD TYMED_ISTREAM = 4;
constexpr DWORD TYMED_ISTORAGE = 8;

// Frees what the medium holds (global memory, metafiles, interfaces) unless
// pUnkForRelease owns it, in which case that is released instead.
void ReleaseStgMedium(STGMEDIUM *medium);

namespace tq::com::channel {
class Connection;
class FrameWriter;
class FrameReader;

// The target device does not cross: it arrives as null.
void writeFormat(FrameWriter &w, const FORMATETC &format);
bool readFormat(FrameReader &r, FORMATETC &format);
// Media other than null, global memory, metafile pictures, enhanced
// metafiles, streams and storages cross as TYMED_NULL.
void writeMedium(Connection &c, FrameWriter &w, const STGMEDIUM &medium);
// The medium belongs to the caller (pUnkForRelease null).
HRESULT readMedium(Connection &c, FrameReader &r, STGMEDIUM &medium);
void writeStat(FrameWriter &w, const STATSTG &stat);
// The name, when there is one, is task memory of the caller's.
bool readStat(FrameReader &r, STATSTG &stat);
} // namespace tq::com::channel
