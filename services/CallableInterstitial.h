#pragma once
// The game server's own interstitial picture over the loading screen. Only what the back key needs of
// it exists so far: its state and its close action.

#include <cstdint>

class CallableInterstitial
{
public:
    enum class InterstitialState : int32_t
    {
        Idle = 0,
        IsLoading = 1,
        IsLoaded = 2,
        IsFadingIn = 3,
        HasFadedInFully = 4,
        IsFadingOut = 5,
    };

    static inline CallableInterstitial* Obj = nullptr;

    CallableInterstitial() { Obj = this; }
    virtual ~CallableInterstitial()
    {
        if (Obj == this)
            Obj = nullptr;
    }
    CallableInterstitial(const CallableInterstitial&) = delete;
    CallableInterstitial& operator=(const CallableInterstitial&) = delete;

    InterstitialState State() const { return _currentState; }
    void State(InterstitialState inState) { _currentState = inState; }

    // The close button's action: the picture fades out.
    virtual void CloseButtonTriggeredHandler()
    {
        if (_currentState == InterstitialState::HasFadedInFully)
            _currentState = InterstitialState::IsFadingOut;
    }

private:
    InterstitialState _currentState = InterstitialState::Idle;
};
