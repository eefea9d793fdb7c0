/*
 * Gives each method that crosses a number to go with its interface in a call, so a number has to
 * be unique only within its own enum: CreateInstance and SetClientSite are both 0. The enums are
 * unscoped and share one namespace, which is why names that two interfaces have in common carry a
 * prefix, as StorageStat and StreamStat do.
 */
#pragma once

// The numbers of the methods that cross, in each interface's own order.
#include <cstdint>

namespace tq::com::channel::method {
enum Unknown : uint16_t { QueryInterface = 0 };
enum ClassFactory : uint16_t { CreateInstance = 0, LockServer = 1 };
enum OleObject : uint16_t {
    SetClientSite = 0,
    GetClientSite = 1,
    SetHostNames = 2,
    Close = 3,
    // The gaps keep the later numbers in interface order: 4 and 5 would be the two moniker
    // methods, which the proxy answers itself.
    InitFromData = 6,
    DoVerb = 8,
    EnumVerbs = 9,
    Update = 10,
    IsUpToDate = 11,
    GetUserClassID = 12,
    GetUserType = 13,
    SetExtent = 14,
    GetExtent = 15,
    Advise = 16,
    Unadvise = 17,
    GetMiscStatus = 19,
};
enum DataObject : uint16_t {
    GetData = 0,
    QueryGetData = 2,
    GetCanonicalFormatEtc = 3,
    SetData = 4,
    DAdvise = 6,
    DUnadvise = 7,
};
enum PersistStorage : uint16_t {
    GetClassID = 0,
    IsDirty = 1,
    InitNew = 2,
    Load = 3,
    Save = 4,
    SaveCompleted = 5,
    HandsOffStorage = 6,
};
enum OleClientSite : uint16_t { SaveObject = 0, ShowObject = 3, OnShowWindow = 4, RequestNewObjectLayout = 5 };
enum AdviseSink : uint16_t { OnDataChange = 0, OnViewChange = 1, OnSave = 3, OnClose = 4 };
enum Storage : uint16_t {
    CreateStream = 0,
    OpenStream = 1,
    CreateStorage = 2,
    OpenStorage = 3,
    StorageCopyTo = 4,
    MoveElementTo = 5,
    StorageCommit = 6,
    StorageRevert = 7,
    DestroyElement = 9,
    RenameElement = 10,
    SetElementTimes = 11,
    SetClass = 12,
    SetStateBits = 13,
    StorageStat = 14,
};
enum Stream : uint16_t {
    Read = 0,
    Write = 1,
    Seek = 2,
    SetSize = 3,
    StreamCommit = 5,
    StreamRevert = 6,
    StreamStat = 9,
    Clone = 10,
};
} // namespace tq::com::channel::method
