#pragma once
// The pond controller. The player's state and the game root reach it through PondClass::Obj.

class PondClass
{
public:
    static inline PondClass* Obj = nullptr;

    PondClass() { Obj = this; }
    ~PondClass()
    {
        if (Obj == this)
            Obj = nullptr;
    }
    PondClass(const PondClass&) = delete;
    PondClass& operator=(const PondClass&) = delete;

    bool Paused() const { return _paused; }
    void Paused(bool inPaused) { _paused = inPaused; }

private:
    bool _paused = false;
};
