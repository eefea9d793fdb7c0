#pragma once

#include <QObject>
#include <QUrl>

#include <functional>

// Starts the loopback stand-in (the "servicehost" program beside the
// executable) when a request for a loopback base address finds nothing
// listening there, then lets the request go on. The stand-in runs as a child
// that ends with the program. Without the stand-in beside the executable the
// request goes on at once. Main thread only.
void ensureServiceHost(QObject *context, const QUrl &url, std::function<void()> proceed);

// Looks for the stand-in in `folder` instead of beside the executable (tests).
void setServiceHostFolderForTesting(const QString &folder);
