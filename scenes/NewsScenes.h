#pragma once
// The news screen and its cell template.

namespace engine
{
class Transform;
}

namespace scenes
{
// Registers "ListItemNewsItem".
void RegisterNewsTemplates();
// "Screen_News": the header and a list collection in a scroll view.
void BuildNewsScreen(engine::Transform* inScreens);
}  // namespace scenes
