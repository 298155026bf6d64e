#pragma once
// One post of the news page: its heading, date and body cut from the post's HTML fragment, and its
// banner downloaded from the address in the post, which makes the cell taller by the banner's height.

#include "engine/Routine.h"
#include "foundation/TextPattern.h"
#include "popups/lists/ListItemBaseClass.h"

#include <memory>
#include <string>
#include <vector>

namespace engine
{
class Image;
class LayoutElement;
class Text;
class VerticalLayoutGroup;
struct Texture;
}  // namespace engine
namespace platform
{
class HttpRequest;
}
class ListItemDataNewsClass;

class ListItemNewsItemClass : public ListItemBaseClass
{
public:
    enum class ImageLoadedState : int
    {
        None = 0,
        Loading = 1,
        Loaded = 2
    };

    // The list width, in canvas units, up to which the cell keeps its narrow layout.
    static constexpr float ASPECT_RATIO_16_9_WIDTH = 428.0f;
    static constexpr float NARROW_BODY_PADDING = 21.0f;

    // The settings key of the banner hosts (names without ".com", separated by commas), and the hosts
    // used without it.
    static constexpr const char* BANNER_HOSTS_SETTING = "NewsBannerHosts";
    static std::vector<std::string> DefaultBannerHosts();
    static std::vector<std::string> BannerHosts();
    // The post pattern over the given hosts: groups heading, banner address, date and body. Applied
    // case-insensitively, "." also matching line breaks.
    static std::string PostPattern(const std::vector<std::string>& inHosts);
    // The compiled pattern of the current hosts, made on first use.
    static const lib::utils::TextPattern& ImagePattern();
    static void ResetImagePattern();

    // Set in the scene.
    engine::Text* _newsHeadingLabel = nullptr;
    engine::Text* _newsDateLabel = nullptr;
    engine::Text* _newsBodyLabel = nullptr;
    engine::Image* _newsBannerImageLoader = nullptr;
    engine::Image* _newsGlowline = nullptr;
    engine::VerticalLayoutGroup* _newsBodyLayoutGroup = nullptr;

    ~ListItemNewsItemClass() override;

    void Initialise() override;
    void RunTimeReset() override;
    void UpdateHeight();

    ImageLoadedState UrlImageState() const { return _urlImageState; }
    const std::string& ImageURL() const { return _imageURL; }
    float InitHeight() const { return _initHeight; }
    const std::shared_ptr<engine::Texture>& UrlTexture() const { return _urlTexture; }

private:
    engine::Routine SetNewsAndImage(std::vector<std::string> inGroups);
    engine::Routine LoadImageUrl(std::string inUrl);
    const ListItemDataNewsClass* NewsData() const;

    float _initHeight = 0.0f;
    ImageLoadedState _urlImageState = ImageLoadedState::None;
    std::string _imageURL;
    std::shared_ptr<engine::Texture> _urlTexture;
    std::shared_ptr<platform::HttpRequest> _request;
    std::vector<std::string> _groups;
    engine::Routine _setRoutine;
    engine::Routine _loadRoutine;
};
