#include "services/FacebookClass.h"

FacebookClass* FacebookClass::Obj()
{
    if (!_obj)
        _obj = std::make_unique<FacebookClass>();
    return _obj.get();
}

void FacebookClass::Disconnect()
{
    _connecting = false;
    _connected = false;
    FacebookDisconnected.Invoke(this);
}

void FacebookClass::LogInAnswered(bool inSignedIn)
{
    _connecting = false;
    _connected = inSignedIn;
    if (inSignedIn)
        FacebookConnectedHandler.Invoke(this);
}
