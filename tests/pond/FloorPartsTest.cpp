// The rim mesh, the floor and the caustics under the camera.

#include "FloorFixture.h"
#include "engine/Scene.h"
#include "pond/FloorTexturedClass.h"
#include "pond/PondBoundaryClass.h"
#include "pond/WaterCausticClass.h"

#include <cmath>
#include <gtest/gtest.h>

using floor_test::Floor;

namespace
{

// With the swim radius 640 the rim is one band from 650 to 1184.
TEST(FloorParts, BoundaryMeshOfOneBand)
{
    Floor f;
    engine::SceneObject* object = engine::Instantiate("PondBoundary");
    auto* boundary = object->GetComponent<PondBoundaryClass>();
    boundary->Initialise();
    boundary->scaleXY(1.3f);
    boundary->RunTimeReset(0, {640 + 10, 534});
    EXPECT_EQ(boundary->scaleX(), 1.0f);
    EXPECT_EQ(boundary->scaleY(), 1.0f);
    EXPECT_EQ(boundary->PondIndex(), 0);

    const engine::Mesh& mesh = *boundary->Filter()->mesh;
    ASSERT_EQ(mesh.vertices.size(), 200u);
    ASSERT_EQ(mesh.normals.size(), 200u);
    ASSERT_EQ(mesh.uv.size(), 200u);
    ASSERT_EQ(mesh.triangles.size(), 600u);

    struct Vertex
    {
        int index;
        float x, y, v;
    };
    // Anticlockwise from +x, 100 to a ring; a quarter turn is 25 steps of 0.06283186.
    const Vertex vertices[] = {
        {0, 650, 0, 0},    {25, 0, 650, 0},   {50, -650, 0, 0},   {99, 650 * std::cos(99 * 0.06283186f), -40.8f, 0},
        {100, 1184, 0, 1}, {125, 0, 1184, 1}, {175, 0, -1184, 1},
    };
    for (const Vertex& v : vertices)
    {
        SCOPED_TRACE(v.index);
        EXPECT_NEAR(mesh.vertices[std::size_t(v.index)].x, v.x, 0.01);
        EXPECT_NEAR(mesh.vertices[std::size_t(v.index)].y, v.y, 0.1);
        EXPECT_EQ(mesh.vertices[std::size_t(v.index)].z, 0.0f);
        EXPECT_EQ(mesh.uv[std::size_t(v.index)].x, 0.5f);
        EXPECT_EQ(mesh.uv[std::size_t(v.index)].y, v.v);
    }
    for (const engine::Vector3& n : mesh.normals)
        EXPECT_EQ(n.z, -1.0f);

    // The band's quads, and the pair that closes the ring back at +x.
    const int first[] = {0, 100, 101, 0, 101, 1};
    const int closing[] = {99, 199, 100, 99, 100, 0};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(mesh.triangles[std::size_t(i)], first[i]);
        EXPECT_EQ(mesh.triangles[std::size_t(594 + i)], closing[i]);
    }
    for (int index : mesh.triangles)
        ASSERT_TRUE(index >= 0 && index < 200);

    // A larger pond rebuilds it, three rings make two bands.
    boundary->RunTimeReset(3, {2440 + 10, 534, 100});
    EXPECT_EQ(boundary->Filter()->mesh->triangles.size(), 1200u);
    EXPECT_NEAR(boundary->Filter()->mesh->uv[100].y, 534.0f / 100.0f, 1e-5);
}

TEST(FloorParts, FloorStaysUnderTheCamera)
{
    Floor f;
    auto* floor = engine::Instantiate("PondFloor")->GetComponent<FloorTexturedClass>();
    f.pond.camera = {-320, 75.5f};
    floor->FrameUpdate(0.02f, 100);
    EXPECT_EQ(floor->x(), -320.0f);
    EXPECT_EQ(floor->y(), 75.5f);
}

// At 12 pictures a second a picture lasts 83 ms: the next comes on the first frame more than 83 ms later,
// never while the pond clock stands still, and the sixteenth is followed by the first.
TEST(FloorParts, CausticsFramesAndOffsets)
{
    Floor f;
    auto* caustics = engine::Instantiate("WaterCaustics")->GetComponent<WaterCausticClass>();
    f.harness.Step();
    ASSERT_NE(caustics->CausticMaterial(), nullptr);
    EXPECT_EQ(caustics->MillisecondsPerFrame(), 83);
    EXPECT_EQ(caustics->CausticMaterial()->GetTextureScale("_MainTex").x, 4.0f);

    int changes = 0;
    int last = caustics->index;
    std::vector<int> changedAt;
    for (int tick = 20; tick <= 1800; tick += 20)
    {
        caustics->FrameUpdate(0.02f, tick);
        if (caustics->index != last)
        {
            changedAt.push_back(tick);
            EXPECT_EQ(caustics->index, (last + 1) % 16);
            last = caustics->index;
            ++changes;
        }
    }
    ASSERT_GE(changedAt.size(), 3u);
    EXPECT_EQ(changedAt[0], 100);
    EXPECT_EQ(changedAt[1], 200);
    EXPECT_EQ(changes, 18);
    EXPECT_EQ(caustics->index, 2) << "after 016 comes 001 again";
    EXPECT_EQ(caustics->CausticMaterial()->GetTexture("_MainTex"), WaterCausticClass::PreLoad()[2]);

    // A paused pond: the clock stands, the picture stays.
    for (int i = 0; i < 20; ++i)
        caustics->FrameUpdate(0.02f, 1800);
    EXPECT_EQ(caustics->index, 2);

    struct Case
    {
        float cx, cy, height, ox, oy;
    };
    const Case cases[] = {
        {-380, 0, 760, -0.5f, 0},
        {1140, -1900, 760, 0.5f, -0.5f},
        {100, 50, 0, 0.5f, -0.5f},  // no view height yet: the last offset stays
    };
    for (const Case& c : cases)
    {
        f.pond.camera = {c.cx, c.cy};
        f.pond.height = c.height;
        caustics->FrameUpdate(0.02f, 1800);
        EXPECT_EQ(caustics->x(), c.cx);
        EXPECT_EQ(caustics->y(), c.cy);
        EXPECT_FLOAT_EQ(caustics->OffsetVector().x, c.ox);
        EXPECT_FLOAT_EQ(caustics->OffsetVector().y, c.oy);
        EXPECT_EQ(caustics->CausticMaterial()->GetTextureOffset("_MainTex").x, caustics->OffsetVector().x);
    }
}

}  // namespace
