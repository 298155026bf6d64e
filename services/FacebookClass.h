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

    // Starts the sign-in; the SDK's answer comes through LogInAnswered.
    void Connect() { _connecting = true; }
    void Disconnect();
    void LogInAnswered(bool inSignedIn);

private:
    static inline std::unique_ptr<FacebookClass> _obj;
    bool _connecting = false;
    bool _connected = false;
};
