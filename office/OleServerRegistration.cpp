#include "office/OleServerRegistration.h"

bool registerOleServer()
{
    return true;
}

bool unregisterOleServer()
{
    return true;
}
