#pragma once
// The pond's rim: a ring-shaped mesh just outside the swim radius, rebuilt when the pond's size changes.

#include "engine/Drawing.h"
#include "engine/Object.h"
#include "foundation/EasyBehaviour.h"

#include <cstdint>
#include <memory>
#include <vector>

class PondBoundaryClass : public EasyBehaviour
{
public:
    static constexpr int VERTICES_PER_RING = 100;
    static constexpr float ANGLE_STEP = 0.06283186f;

    // Once: the mesh filter, the mesh when the bands are known, and the rim's texture.
    void Initialise();
    // The bands (from the inside out) of the pond size inPondIndex; the expansion's scale starts again at 1.
    void RunTimeReset(int32_t inPondIndex, std::vector<int32_t> inDistances);
    virtual std::shared_ptr<engine::Texture> BoundaryTexture();
    int32_t PondIndex() const { return _pondIndex; }
    void ExpandBoundary() {}

    engine::MeshFilter* Filter() const { return _meshFilter.get(); }

private:
    void Generate();

    bool _hasInit = false;
    std::vector<int32_t> _distances;
    int32_t _pondIndex = 0;
    engine::Ref<engine::MeshFilter> _meshFilter;
};
