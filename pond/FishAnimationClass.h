#pragma once
// The koi renderer. Which skins the server's skins archive holds decides which koi can be shown.

#include <cstdint>
#include <string>

class FishAnimationClass
{
public:
    static constexpr const char* SERVER_QX_SKINS_AB_NAME = "server_qxskins";

    // Whether the skins archive holds "skin" + the pattern index as two digits.
    static bool DoesAssetBundleContainPattern(int32_t inPatternIndex);
    static std::string SkinAssetName(int32_t inPatternIndex);
};
