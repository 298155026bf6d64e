/*
 * Publishes the latest frame to wake as the shared instance, enabled but fully transparent.
 */
#include "pond/DamageFrameClass.h"

#include "engine/Drawing.h"

void DamageFrameClass::Awake()
{
    _obj = this;
    if (auto* image = GetComponent<engine::Image>())
        image->enabled(true);
    alpha(0.0f);
}

void DamageFrameClass::OnDestroy()
{
    if (_obj == this)
        _obj = nullptr;
}
