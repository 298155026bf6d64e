#pragma once
// The snow effect's two objects, named by the archive "qxsnow".

namespace scenes
{

// Registers "SnowParticleSystem" (with the snow component) and "SnowWinds" with the current engine.
void RegisterSnowTemplates();

}  // namespace scenes
