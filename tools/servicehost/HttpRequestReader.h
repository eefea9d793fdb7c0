#pragma once

#include "tools/servicehost/HttpMessage.h"

// What the bytes a connection has received so far make of one HTTP/1.1
// request (bodies by Content-Length only). Requests for another host or from
// a web page are refused, and so are headers above 64 KiB and bodies above
// 32 MiB.
struct HttpRequestRead
{
    enum State { Incomplete, Complete, Refused };
    State state = Incomplete;
    HttpRequest request;  // when Complete
    HttpReply refusal;    // when Refused
};

inline constexpr qsizetype kMaxHttpHeaderBytes = 64 * 1024;
inline constexpr qint64 kMaxHttpBodyBytes = 32ll * 1024 * 1024;

// port: the one we listen on, which a Host header may name.
HttpRequestRead readHttpRequest(const QByteArray &received, quint16 port);
