#pragma once
// The news: the game server's page in the player's language, downloaded on each visit and cut into one
// cell per "div" element. The fragments of the last page are kept, so a revisit that finds cells refills
// them without downloading.

#include "shell/ui/ScreenPanelBaseClass.h"

#include <memory>
#include <string>
#include <vector>

class ListItemDataNewsClass;
class URLLoader;

class ScreenNewsClass : public ScreenPanelListClass
{
public:
    // Applied case-insensitively, "." also matching line breaks; group 1 is one post.
    static constexpr const char* PAGE_PATTERN = "<div.*?>(.+?)</div>";

    // The page's text made ready for cutting ("http:" to "https:", "<br />" to a line break) and cut into
    // its posts, carriage returns removed, in page order.
    static std::vector<std::string> CutPage(std::string inPage);

    void SetActive(bool inActive) override;
    engine::Routine RefreshListItems(float inDelayTime) override;
    void BackButtonTriggeredHandler() override;

    void UrlLoadSucceededHandler(URLLoader* inSender);
    void UrlFailedToLoadHandler(URLLoader* inSender);
    void BackToPreviousScreen();

    const std::string& Url() const { return _url; }
    bool IsLoadingURL() const { return _isLoadingURL; }
    const std::vector<std::shared_ptr<ListItemDataNewsClass>>& DataList() const { return _dataList; }

protected:
    void Initialise() override;

private:
    void StartDownload();

    std::string _url;
    bool _isLoadingURL = false;
    std::vector<std::shared_ptr<ListItemDataNewsClass>> _dataList;
    URLLoader* _loader = nullptr;
};
