#include "office/TarvequilloServer.h"

TarvequilloServer::~TarvequilloServer() = default;
