#pragma once
// The help screen, the about-the-maker screen and the credits roll.

namespace engine
{
class Transform;
}

namespace scenes
{
void BuildHelpScreen(engine::Transform* inScreens);
void BuildPebblerunScreen(engine::Transform* inScreens);
void BuildCreditsScreen(engine::Transform* inScreens);
}  // namespace scenes
