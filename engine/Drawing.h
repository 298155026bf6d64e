#pragma once
// Drawing parts: data that a renderer reads and the game reads and writes. The UI parts are in engine/ui/.
#include "engine/Assets.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/ui/UI.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

// Named textures ("_MainTex" and the like) with their scale and offset, named colours ("_Color") and
// named floats.
class Material
{
public:
    Material() = default;
    explicit Material(std::string name) : name(std::move(name)) {}

    std::string name;

    std::shared_ptr<Texture> GetTexture(std::string_view property) const;
    void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);
    bool HasProperty(std::string_view property) const;
    Vector2 GetTextureScale(std::string_view property) const;
    void SetTextureScale(std::string_view property, Vector2 scale);
    Vector2 GetTextureOffset(std::string_view property) const;
    void SetTextureOffset(std::string_view property, Vector2 offset);
    Color GetColor(std::string_view property) const;
    void SetColor(std::string_view property, Color color);
    float GetFloat(std::string_view property) const;
    void SetFloat(std::string_view property, float value);

    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void mainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }
    Vector2 mainTextureScale() const { return GetTextureScale("_MainTex"); }
    void mainTextureScale(Vector2 v) { SetTextureScale("_MainTex", v); }
    Vector2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
    void mainTextureOffset(Vector2 v) { SetTextureOffset("_MainTex", v); }
    // "_Color"; white when never set.
    Color color() const { return GetColor("_Color"); }
    void color(Color c) { SetColor("_Color", c); }

private:
    struct TextureSlot
    {
        std::shared_ptr<Texture> texture;
        Vector2 scale{1, 1};
        Vector2 offset{0, 0};
    };
    // The slot of a texture property, made on first use.
    TextureSlot& Slot(std::string_view property);
    std::map<std::string, TextureSlot, std::less<>> _textures;
    std::map<std::string, Color, std::less<>> _colors;
    std::map<std::string, float, std::less<>> _floats;
};

// A part that draws with a material. sharedMaterial() is the material as assigned, possibly shared
// with other renderers; material() gives this renderer its own copy on first use and returns it.
class Renderer : public Behaviour
{
public:
    std::shared_ptr<Material> sharedMaterial() const { return _material; }
    void sharedMaterial(std::shared_ptr<Material> m)
    {
        _material = std::move(m);
        _ownsInstance = false;
    }
    Material* material();
    int sortingOrder = 0;
    std::string sortingLayerName;
    // Local-space bounds; the renderer's own meaning (sprite rectangle, mesh extent).
    Bounds localBounds;

private:
    std::shared_ptr<Material> _material;
    bool _ownsInstance = false;
};

class SpriteRenderer : public Renderer
{
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;
    // World bounds of the sprite under the object's transform (no rotation taken into account).
    Bounds bounds() const;
};

// Up to four bones moving one vertex of a skinned mesh; weights of a vertex add up to 1.
struct BoneWeight
{
    int boneIndex[4] = {0, 0, 0, 0};
    float weight[4] = {1, 0, 0, 0};
};

// Where a bone stood, in the mesh's space, when the mesh was bound to it.
struct BindPose
{
    Vector3 position;
    Quaternion rotation;
    Vector3 scale{1, 1, 1};
};

struct Mesh
{
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    std::vector<int> triangles;
    // Skinning: one weight per vertex and one bind pose per bone; a skinned mesh renderer moves each vertex
    // from its bones' bind poses to where those bones are now.
    std::vector<BoneWeight> boneWeights;
    std::vector<BindPose> bindposes;
    Bounds bounds;
    void RecalculateBounds();
};

class MeshFilter : public Component
{
public:
    std::shared_ptr<Mesh> mesh;
};

class MeshRenderer : public Renderer
{
};

class SkinnedMeshRenderer : public Renderer
{
public:
    std::shared_ptr<Mesh> sharedMesh;
    std::vector<Ref<Transform>> bones;
    Bounds bounds;
};

}  // namespace engine
