#pragma once
// The social-network client, made on first use.

#include "state/ModelEvent.h"

#include <memory>

class FacebookClass
{
public:
    static FacebookClass* Obj();

    ModelEvent FacebookConnectedHandler;
    ModelEvent FacebookDisconnected;

    bool Connecting() const { return _connecting; }
    bool Connected() const { return _connected; }

private:
    static inline std::unique_ptr<FacebookClass> _obj;
    bool _connecting = false;
    bool _connected = false;
};
