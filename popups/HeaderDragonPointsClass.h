/*
 * Declares a scene behaviour that holds a label and, privately, an untyped source pointer with two
 * 64-bit ids, all zero until something sets them.
 */
#pragma once
// The header's dragon-point counter.

#include "engine/SceneObject.h"

#include <cstdint>

namespace engine
{
class Text;
}

class HeaderDragonPointsClass : public engine::Behaviour
{
public:
    ~HeaderDragonPointsClass() override;
    void Initialise();
    void DragonPointsUpdateHandler();
    void UpdateValue(int32_t inValue);

    // Set in the scene.
    engine::Text* _label = nullptr;

private:
    void Unsubscribe();

    void* _source = nullptr;
    std::uint64_t _updateId = 0;
    std::uint64_t _loadedId = 0;
};
