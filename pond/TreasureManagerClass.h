#pragma once
// The treasure state of the pond: the treasure the server offered that waits for a flower.

#include <cstdint>
#include <optional>
#include <string>

class TreasureManagerClass
{
public:
    static inline TreasureManagerClass* Obj = nullptr;

    TreasureManagerClass() { Obj = this; }
    ~TreasureManagerClass()
    {
        if (Obj == this)
            Obj = nullptr;
    }
    TreasureManagerClass(const TreasureManagerClass&) = delete;
    TreasureManagerClass& operator=(const TreasureManagerClass&) = delete;

    const std::optional<std::string>& UnclaimedTreasure() const { return _unclaimedTreasure; }
    // Treasure text "fid|seed|type": kept only for the pond's player koi, when no treasure is shown
    // or waiting and the seed is new.
    void UnclaimedTreasure(const std::string& inTreasure);
    // A treasure given to a flower and shown (the treasure's own text).
    void TreasureData(std::optional<std::string> inData) { _treasureData = std::move(inData); }

private:
    std::optional<std::string> _unclaimedTreasure;
    std::optional<std::string> _treasureData;
    std::optional<int32_t> _lastTreasureSeed;
};
