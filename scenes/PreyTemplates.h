#pragma once
// The templates of the prey kinds: a picture, the kind's prey component and its swim clips.

namespace scenes
{

// Registers "Prey" followed by each kind's pond-data name ("PreyTadpole", "PreyDart", ...) with the
// current engine.
void RegisterPreyTemplates();

}  // namespace scenes
