#pragma once
// Faults the stand-in can play for client tests (--fault NAME[=VALUE]).
#include <QString>
#include <QStringList>

struct WexelFaults {
    int slowMs = 0;                // answer renders this much later
    bool dropSession = false;      // close the connection on the session request
    bool dropRender = false;       // close the connection on a render request
    bool refuseSession = false;    // answer the session request with a refusal
    bool silentSession = false;    // never answer the session request
    bool badPayload = false;       // render answer whose payload does not parse
    bool missingField = false;     // render answer without a required field
    bool shortLength = false;      // render answer with a length field below 12
    bool overLength = false;       // render answer whose length passes the limit
    bool wrongMessageId = false;   // render answer to another request number
    bool unknownFrame = false;     // a frame of an unknown type before the answer

    // Reads one --fault value; false when it names no fault.
    bool add(const QString &fault);
    static QStringList names();
};
