#pragma once
// The alert archive's templates: "Alert", "AlertButton", "AlertWithDistractor" and "AlertAccountDeletion".

namespace scenes
{

// Registers the four alert templates with the current engine.
void RegisterAlertTemplates();

}  // namespace scenes
