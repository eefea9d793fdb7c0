#pragma once

// Registration of the OLE server's classes with the system registry.
// Stand-in until the registry layer lands: both succeed without effect.
bool registerOleServer();
bool unregisterOleServer();
