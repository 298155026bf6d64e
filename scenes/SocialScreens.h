#pragma once
// The social screens of the main scene (gifting a koi, the inbox, the friends ranking) and their cell
// templates.

namespace engine
{
class Transform;
}

namespace scenes
{
// The friend, ranking and inbox cells; before the main scene loads.
void RegisterSocialTemplates();
// "GiftingKoi", "Inbox" and "Ranking", inactive, under the screen canvas.
void BuildSocialScreens(engine::Transform* inScreens);
}  // namespace scenes
