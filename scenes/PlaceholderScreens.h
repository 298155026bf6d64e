#pragma once
// The screens of the screen canvas that are not built yet, each in its least form: registered under its
// real name, with its class, a header with its title and a back button.

namespace engine
{
class Transform;
}

namespace scenes
{

// Adds one "Screen_" child per screen of the table to the screen canvas.
void BuildPlaceholderScreens(engine::Transform* inScreenCanvas);

}  // namespace scenes
