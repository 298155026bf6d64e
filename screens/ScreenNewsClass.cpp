/*
 * Downloads a page of news in the player's language and turns each matched fragment into a list
 * cell. RefreshListItems decides between starting a download, when the list is empty, and
 * refilling the existing cells from _dataList. StartDownload hands the work to a URLLoader, whose
 * success or failure event comes back to one of the two Url handlers. _isLoadingURL bridges the
 * gap between them, so a refresh during a download does not start a second one.
 */
#include "screens/ScreenNewsClass.h"

#include "engine/Object.h"
#include "engine/Transform.h"
#include "foundation/TextPattern.h"
#include "popups/lists/ListCollectionBaseClass.h"
#include "popups/lists/ListItemDataNewsClass.h"
#include "popups/lists/ListItemNewsItemClass.h"
#include "shell/GameController.h"
#include "shell/locale/Loc.h"
#include "shell/ui/AlertManager.h"
#include "shell/ui/ScreenNavigator.h"
#include "shell/ui/TemplateInstantiator.h"
#include "state/server/ServerInterfaceClass.h"
#include "state/server/URLLoader.h"

using lib::locale::Loc;

namespace
{
// Builds the result in a new string and resumes searching after each match, so inserted text is
// not searched again. inFrom must not be empty, because the position would then stop advancing and
// the loop would not end.
void ReplaceAll(std::string& ioText, std::string_view inFrom, std::string_view inTo)
{
    std::string out;
    out.reserve(ioText.size());
    size_t at = 0;
    while (true)
    {
        const size_t found = ioText.find(inFrom, at);
        if (found == std::string::npos)
            break;
        out.append(ioText, at, found - at);
        out.append(inTo);
        at = found + inFrom.size();
    }
    // Copies the tail after the last match, or the whole text when nothing matched.
    out.append(ioText, at, std::string::npos);
    ioText = std::move(out);
}

const lib::utils::TextPattern& PagePattern()
{
    // Built on the first call and reused for later pages.
    static const lib::utils::TextPattern pattern(ScreenNewsClass::PAGE_PATTERN, {true, true});
    return pattern;
}
}  // namespace

std::vector<std::string> ScreenNewsClass::CutPage(std::string inPage)
{
    // Links that already begin with "https:" stay as they are, since the "s" keeps them from
    // matching "http:".
    ReplaceAll(inPage, "http:", "https:");
    ReplaceAll(inPage, "<br />", "\n");
    std::vector<std::string> posts;
    PagePattern().ForEachMatch(inPage,
                               [&posts](const std::vector<std::string>& inGroups)
                               {
                                   std::string post = inGroups.empty() ? std::string() : inGroups[0];
                                   std::erase(post, '\r');
                                   posts.push_back(std::move(post));
                               });
    return posts;
}

void ScreenNewsClass::Initialise()
{
    _headerTitle = Loc::T("News", "IDS_NEWS_HEADER");
    // No separator is added after the root, so the root has to bring its own; without a root the
    // address is just the relative path.
    _url = ServerInterfaceClass::RootURL().value_or("") + "news/News_" + Loc::Language() + ".php";
    ScreenPanelListClass::Initialise();
}

void ScreenNewsClass::SetActive(bool inActive)
{
    ScreenPanelListClass::SetActive(inActive);
    if (!inActive)
        if (ListCollectionBaseClass* collection = ListCollection())
            collection->RunTimeReset();
}

void ScreenNewsClass::BackButtonTriggeredHandler()
{
    BackToPreviousScreen();
}

void ScreenNewsClass::BackToPreviousScreen()
{
    // Names the base class explicitly: calling this class's own handler would lead straight back
    // here and recurse without end.
    ScreenPanelListClass::BackButtonTriggeredHandler();
}

engine::Routine ScreenNewsClass::RefreshListItems(float)
{
    ListCollectionBaseClass* collection = ListCollection();
    const int count = collection ? collection->Count() : 0;
    // An empty list during a running download matches neither branch, so the refresh just waits
    // for the handlers.
    if (!_isLoadingURL && count == 0)
        StartDownload();
    else if (collection && count > 0)
        for (int i = count - 1; i >= 0; --i)
        {
            // A cell with no fragment at its index is still shown, with the data it already holds.
            if (i < static_cast<int>(_dataList.size()))
                collection->ReplaceData(i, _dataList[static_cast<size_t>(i)]);
            collection->ShowItem(i, true);
        }
    co_await engine::NextFrame{};
}

void ScreenNewsClass::StartDownload()
{
    _isLoadingURL = true;
    _loader = URLLoader::Make(_url, 3, 5, 15, std::nullopt, false);
    engine::Ref<ScreenNewsClass> self(this);
    // Both handlers are hooked before Load, so even an outcome reported during that call reaches
    // them. They go through a Ref and test it, so a result arriving after the screen is gone is
    // dropped.
    _loader->LoadFailedEvent.Add(
        [self](URLLoader* inSender, const lib::utils::EmptyEventArgs&)
        {
            if (ScreenNewsClass* screen = self.get())
                screen->UrlFailedToLoadHandler(inSender);
        });
    _loader->LoadSucceededEvent.Add(
        [self](URLLoader* inSender, const lib::utils::EmptyEventArgs&)
        {
            if (ScreenNewsClass* screen = self.get())
                screen->UrlLoadSucceededHandler(inSender);
        });
    _loader->Load();
}

void ScreenNewsClass::UrlLoadSucceededHandler(URLLoader* inSender)
{
    _isLoadingURL = false;
    // Compared before _loader is cleared, as the comparison needs the old pointer. An empty body
    // returns early with _dataList and the cells unchanged.
    const bool ours = inSender && inSender == _loader;
    _loader = nullptr;
    if (!ours || !inSender->www() || inSender->www()->Body().empty())
        return;
    const std::vector<std::string> posts = CutPage(inSender->www()->Text());
    _dataList.clear();
    ListCollectionBaseClass* collection = ListCollection();
    for (const std::string& post : posts)
    {
        auto data = std::make_shared<ListItemDataNewsClass>(post);
        _dataList.push_back(data);
        engine::SceneObject* object =
            TemplateInstantiator::Obj ? TemplateInstantiator::Obj->MakeListItemNewsItem() : nullptr;
        auto* cell = object ? object->GetComponent<ListItemNewsItemClass>() : nullptr;
        if (!cell || !collection)
        {
            // An object that cannot become a cell in the list is destroyed here, or it would be
            // left over in the scene; its fragment stays in _dataList.
            if (object)
                engine::Destroy(object);
            continue;
        }
        object->transform()->SetParent(collection->transform(), false);
        cell->Data(data);
        collection->AddItem(cell, false, true);
    }
}

void ScreenNewsClass::UrlFailedToLoadHandler(URLLoader* inSender)
{
    // Cleared before the early return below, so a later refresh of an empty list can try again
    // even when no alert is shown.
    _isLoadingURL = false;
    if (inSender == _loader)
        _loader = nullptr;
    ScreenNavigator* navigator = GameController::Obj ? GameController::Obj->screenNavigator() : nullptr;
    // A player who has already moved to another screen gets no alert, and so is not sent back from
    // there when closing it.
    if (!navigator || navigator->activeScreen() != this)
        return;
    engine::Ref<ScreenNewsClass> self(this);
    AlertManager::ShowAlertOk(
        Loc::T("There is no connection to the Server at the moment. Please try again when you "
               "have a connection.",
               "IDS_SUPPORT_NO_CONNECTION_MESSAGE"),
        Loc::T("Connection failed", "IDS_CONNECTION_FAILED"), AlertClass::Type::ALERT_INFO,
        [self]()
        {
            if (ScreenNewsClass* screen = self.get())
                screen->BackToPreviousScreen();
        },
        nullptr, true);
}
