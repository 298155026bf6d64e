/*
 * Builds the pond's boundary as a flat mesh of concentric rings from a list of band widths.
 * Initialise and RunTimeReset may come in either order: the mesh is built by whichever call finds
 * both the mesh filter and the widths in place. Later resets build a new mesh on the same filter.
 */
#include "pond/PondBoundaryClass.h"

#include "state/content/AssetBundleManager.h"

#include <cmath>

void PondBoundaryClass::Initialise()
{
    // A second call would add another mesh filter to the object.
    if (_hasInit)
        return;
    _hasInit = true;
    _meshFilter = gameObject()->AddComponent<engine::MeshFilter>();
    if (!_distances.empty())
        Generate();
    if (auto* renderer = gameObject()->GetComponent<engine::MeshRenderer>())
    {
        if (auto material = renderer->sharedMaterial())
            material->SetTexture("_MainTex", BoundaryTexture());
    }
}

void PondBoundaryClass::RunTimeReset(int32_t inPondIndex, std::vector<int32_t> inDistances)
{
    _pondIndex = inPondIndex;
    _distances = std::move(inDistances);
    // The scale returns to 1 so that the new radii are not stretched by an earlier one.
    scaleX(1.0f);
    scaleY(1.0f);
    Generate();
}

std::shared_ptr<engine::Texture> PondBoundaryClass::BoundaryTexture()
{
    return AssetBundles::AssetBundleManager::LoadAssetVariant<engine::Texture>("qxpond", "PondBoundary", false);
}

void PondBoundaryClass::Generate()
{
    if (!_meshFilter)
        return;
    const std::size_t rings = _distances.size();
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "PondBoundary";
    // The new mesh is attached while still empty, so an empty list of widths clears the old
    // boundary.
    _meshFilter->mesh = mesh;
    if (rings == 0)
        return;

    std::vector<float> radii(rings);
    int32_t sum = 0;
    for (std::size_t i = 0; i < rings; ++i)
    {
        // Widths add up from the centre: 100, 20 and 30 give radii of 100, 120 and 150.
        sum += _distances[i];
        radii[i] = static_cast<float>(sum);
    }
    const float inner = static_cast<float>(_distances[0]);
    const float outerBand = static_cast<float>(_distances[rings - 1]);

    const std::size_t count = rings * VERTICES_PER_RING;
    std::vector<engine::Vector3> vertices(count);
    std::vector<engine::Vector3> normals(count, engine::Vector3{0, 0, -1});
    std::vector<engine::Vector2> uv(count);
    for (std::size_t i = 0; i < rings; ++i)
    {
        // A band of no width would divide by zero: its texture row is the first.
        const float v = outerBand != 0.0f ? (radii[i] - inner) / outerBand : 0.0f;
        for (int j = 0; j < VERTICES_PER_RING; ++j)
        {
            const float angle = static_cast<float>(j) * ANGLE_STEP;
            vertices[i * VERTICES_PER_RING + std::size_t(j)] = {radii[i] * std::cos(angle), radii[i] * std::sin(angle),
                                                                0.0f};
            uv[i * VERTICES_PER_RING + std::size_t(j)] = {0.5f, v};
        }
    }

    std::vector<int> triangles;
    // One band has 100 quads of two triangles, which makes 600 indices. A single ring has vertices
    // but no triangles.
    triangles.reserve((rings - 1) * 600);
    for (std::size_t i = 1; i < rings; ++i)
    {
        const int a = VERTICES_PER_RING * static_cast<int>(i - 1);
        // For c = 0 the quad is 0, 100, 101 and 0, 101, 1. The literal offsets fit a
        // VERTICES_PER_RING of 100 and have to change with it.
        for (int c = a; c < a + 99; ++c)
            triangles.insert(triangles.end(), {c, c + 100, c + 101, c, c + 101, c + 1});
        // The last quad joins back to the ring's start: 99, 199, 100 and 99, 100, 0. Without it
        // the band would have a gap.
        const int c = a + 99;
        triangles.insert(triangles.end(), {c, c + 100, a + 100, c, a + 100, a});
    }

    mesh->vertices = std::move(vertices);
    mesh->normals = std::move(normals);
    mesh->uv = std::move(uv);
    mesh->triangles = std::move(triangles);
    mesh->RecalculateBounds();
}
