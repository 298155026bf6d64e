#pragma once
// The settings screen.

namespace engine
{
class Transform;
}

namespace scenes
{
// "Screen_Settings": the switches, the accounts, the action buttons and the build info.
void BuildSettingsScreen(engine::Transform* inScreens);
}  // namespace scenes
