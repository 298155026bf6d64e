/*
 * Cuts a post's HTML fragment into heading, date, body and banner address, shows them and grows
 * the cell to fit. RunTimeReset matches the post and starts SetNewsAndImage, which fills the
 * labels, measures the body after a frame and starts LoadImageUrl for the banner. The height is a
 * running sum that both routines add to and hand to the list through UpdateHeight, so neither may
 * run twice for the same content. The compiled pattern is shared by all cells until it is reset.
 */
#include "popups/lists/ListItemNewsItemClass.h"

#include "engine/Log.h"
#include "engine/Picture.h"
#include "engine/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "platform/HttpTransport.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "popups/lists/ListCollectionBaseClass.h"
#include "popups/lists/ListItemDataNewsClass.h"
#include "shell/device/DeviceDetailsClass.h"

#include <cmath>
#include <optional>
#include <re2/re2.h>

namespace
{
std::optional<lib::utils::TextPattern>& PatternSlot()
{
    static std::optional<lib::utils::TextPattern> pattern;
    return pattern;
}

// A missing part, or one without a layout element, counts as zero, and so does a negative minimum,
// which would otherwise shrink the sum.
float MinHeightOf(engine::Component* inPart)
{
    if (!inPart)
        return 0.0f;
    const auto* element = inPart->GetComponent<engine::LayoutElement>();
    return element ? std::max(0.0f, element->minHeight()) : 0.0f;
}

std::string WithoutLineBreaks(std::string inText)
{
    // Breaks are dropped, not turned into spaces: "12", a line break and "May" become "12May".
    std::erase_if(inText, [](char c) { return c == '\n' || c == '\r'; });
    return inText;
}
}  // namespace

std::vector<std::string> ListItemNewsItemClass::DefaultBannerHosts()
{
    return {"kelponews", "kelpopictures", "kelpoimages", "kelpomedia", "kelpostatic", "kelpocontent"};
}

std::vector<std::string> ListItemNewsItemClass::BannerHosts()
{
    auto& settings = platform::Services::Settings();
    // A setting that exists but is empty doesn't bring back the defaults: it gives an empty list,
    // with which no post matches.
    if (!settings.HasKey(BANNER_HOSTS_SETTING))
        return DefaultBannerHosts();
    std::vector<std::string> hosts;
    const std::string text = settings.GetString(BANNER_HOSTS_SETTING);
    size_t start = 0;
    // Empty names are skipped and spaces are kept. For "a,,b" the start moves 0, 2, 3 and then 5,
    // past the size of 4, which ends the loop with "a" and "b".
    while (start <= text.size())
    {
        const size_t comma = std::min(text.find(',', start), text.size());
        if (comma > start)
            hosts.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return hosts;
}

std::string ListItemNewsItemClass::PostPattern(const std::vector<std::string>& inHosts)
{
    // A host is a name, never a pattern of its own.
    std::string hosts;
    for (const std::string& host : inHosts)
    {
        if (!hosts.empty())
            hosts += '|';
        hosts += RE2::QuoteMeta(host);
    }
    // Without hosts no address is allowed: a class that matches nothing.
    if (hosts.empty())
        hosts = "[^\\x00-\\x{10FFFF}]";
    return "<span.+>(.+)</span>"
           ".+?<img.+(https://(?:" +
           hosts +
           ")\\.com/(?:[0-9A-Za-z_]+|/|.)+?)(?:'|.)[ ]*/?>"
           ".+?<p.+?class=.timestamp.>(.+?)</p>"
           ".+?<p.+?class=.bodyText.>(.+?)</p>";
}

const lib::utils::TextPattern& ListItemNewsItemClass::ImagePattern()
{
    auto& slot = PatternSlot();
    // The hosts are read only when the slot is empty, so a changed setting has no effect until
    // ResetImagePattern is called.
    if (!slot)
        slot.emplace(PostPattern(BannerHosts()), lib::utils::TextPattern::Options{true, true});
    return *slot;
}

void ListItemNewsItemClass::ResetImagePattern()
{
    // This ends the life of the pattern that ImagePattern returned by reference, so no caller may
    // keep that reference across it.
    PatternSlot().reset();
}

ListItemNewsItemClass::~ListItemNewsItemClass()
{
    if (_request)
        _request->Abort();
}

const ListItemDataNewsClass* ListItemNewsItemClass::NewsData() const
{
    return dynamic_cast<const ListItemDataNewsClass*>(Data().get());
}

void ListItemNewsItemClass::Initialise()
{
    ListItemBaseClass::Initialise();
    _urlImageState = ImageLoadedState::None;
    const auto* parent = transform()->parent() ? dynamic_cast<engine::RectTransform*>(transform()->parent()) : nullptr;
    const float width = parent ? parent->rect().width : 0.0f;
    // Width beyond 428 is split between the two sides: 628 gives 100 each, 433 gives 2.5 and so 2,
    // and 400 gives none.
    if (auto* own = GetComponent<engine::VerticalLayoutGroup>())
    {
        // Halves go to the even neighbour.
        const int side = static_cast<int>(std::nearbyint(std::max(0.0f, (width - ASPECT_RATIO_16_9_WIDTH) * 0.5f)));
        engine::RectOffset padding = own->padding();
        padding.left = padding.right = side;
        own->padding(padding);
    }
    if (_newsBodyLayoutGroup)
    {
        // At 428 or less the cell has no side margin of its own, so the body gets 21 on each side;
        // wider lists give it 0. A missing parent counts as width 0 and so as narrow.
        const int side = width <= ASPECT_RATIO_16_9_WIDTH ? static_cast<int>(NARROW_BODY_PADDING) : 0;
        engine::RectOffset padding = _newsBodyLayoutGroup->padding();
        padding.left = padding.right = side;
        _newsBodyLayoutGroup->padding(padding);
    }
}

void ListItemNewsItemClass::RunTimeReset()
{
    const ListItemDataNewsClass* data = NewsData();
    // Clearing the heading also makes the next post count as new, because a matched heading has at
    // least one character.
    if (!data)
    {
        if (_newsHeadingLabel)
            _newsHeadingLabel->text("");
        if (_newsDateLabel)
            _newsDateLabel->text("");
        if (_newsBodyLabel)
            _newsBodyLabel->text("");
        if (_newsBannerImageLoader)
            _newsBannerImageLoader->sprite.reset();
        return;
    }
    std::vector<std::string> groups;
    if (!ImagePattern().Search(data->UrlData, groups) || groups.size() < 4)
        return;
    // The shown heading stands for the post: while it is the same the labels are left alone and at
    // most the banner is fetched. Without a heading label every reset fills the cell anew.
    const std::string shown = _newsHeadingLabel ? _newsHeadingLabel->text() : std::string();
    if (shown != groups[0])
    {
        // Two fills running together would both add to the one height.
        StopRoutine(_setRoutine);
        _setRoutine = StartRoutine(SetNewsAndImage(std::move(groups)));
    }
    else if (_urlImageState == ImageLoadedState::None && !_imageURL.empty())
    {
        // A picture that couldn't be decoded puts the state back to None, so it is asked for again
        // here.
        StopRoutine(_loadRoutine);
        _loadRoutine = StartRoutine(LoadImageUrl(_imageURL));
    }
}

void ListItemNewsItemClass::UpdateHeight()
{
    // The cell's own minimum is set before the list adjusts, so that the list works with the new
    // height.
    if (auto* element = GetComponent<engine::LayoutElement>())
        element->minHeight(_initHeight);
    if (auto* collection = GetComponentInParent<ListCollectionBaseClass>())
        collection->AdjustHeight();
}

// The groups are taken by value because they are read again after the wait, when the caller's
// vector is gone.
engine::Routine ListItemNewsItemClass::SetNewsAndImage(std::vector<std::string> inGroups)
{
    // Assigned, not added, so the heights of an earlier post drop out. Parts of 30, 16 and 4 start
    // the sum at 50; a body of 200 makes it 250, and the banner comes on top later.
    _initHeight = MinHeightOf(_newsHeadingLabel) + MinHeightOf(_newsDateLabel) + MinHeightOf(_newsGlowline);
    if (_newsHeadingLabel)
        _newsHeadingLabel->text(inGroups[0]);
    if (_newsDateLabel)
        _newsDateLabel->text(WithoutLineBreaks(inGroups[2]));
    if (_newsBodyLabel)
        _newsBodyLabel->text(inGroups[3]);
    co_await engine::WaitForEndOfFrame{};
    if (_newsBodyLabel)
    {
        // The body wraps to the width the list gives it: laid out first, then measured.
        if (auto* list = dynamic_cast<engine::RectTransform*>(transform()->parent()))
            engine::LayoutRebuilder::ForceRebuildLayoutImmediate(list);
        _initHeight += _newsBodyLabel->preferredHeight();
    }
    UpdateHeight();
    _imageURL = inGroups[1];
    // An earlier banner load would add its height to this post.
    StopRoutine(_loadRoutine);
    _loadRoutine = StartRoutine(LoadImageUrl(_imageURL));
}

engine::Routine ListItemNewsItemClass::LoadImageUrl(std::string inUrl)
{
    // Keeps RunTimeReset from starting a second load of the same banner.
    _urlImageState = ImageLoadedState::Loading;
    if (_request)
        _request->Abort();
    _request = platform::Services::Http().Get(inUrl);
    // Its own reference keeps the request alive while it is polled across frames, whatever happens
    // to the member.
    std::shared_ptr<platform::HttpRequest> request = _request;
    while (!request->IsDone())
        co_await engine::NextFrame{};
    _request.reset();
    if (!request->Succeeded())
    {
        // Stays Loading: the banner is not asked for again by this cell.
        engine::Log::Warning("News banner failed: " + request->Error());
        co_return;
    }
    std::shared_ptr<engine::Texture> picture;
    try
    {
        picture = std::make_shared<engine::Texture>(engine::picture::Decode(request->Body(), inUrl));
    }
    catch (const engine::PictureError&)
    {
    }
    // Covers both a decoding error, which leaves the picture null, and an empty picture, whose
    // width would be a zero divisor below.
    if (!picture || picture->width <= 0 || picture->height <= 0)
    {
        _urlImageState = ImageLoadedState::None;
        co_return;
    }
    _urlTexture = std::move(picture);
    if (_newsBannerImageLoader)
    {
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->name = inUrl;
        sprite->texture = _urlTexture;
        sprite->rect =
            engine::Rect(0, 0, static_cast<float>(_urlTexture->width), static_cast<float>(_urlTexture->height));
        sprite->pivot = {0.5f, 0.5f};
        sprite->pixelsPerUnit =
            DeviceDetailsClass::Obj ? static_cast<float>(DeviceDetailsClass::Obj->ContentScaleFactor()) : 1.0f;
        _newsBannerImageLoader->sprite = sprite;
        auto* bannerRect = static_cast<engine::RectTransform*>(_newsBannerImageLoader->transform());
        // Keeps the picture's proportions at the banner's width: 800 by 600 in a banner 400 wide
        // gives 300.
        const float height =
            bannerRect->rect().width / static_cast<float>(_urlTexture->width) * static_cast<float>(_urlTexture->height);
        if (auto* element = _newsBannerImageLoader->GetComponent<engine::LayoutElement>())
            element->preferredHeight(height);
        _initHeight += height;
    }
    UpdateHeight();
    _urlImageState = ImageLoadedState::Loaded;
}
