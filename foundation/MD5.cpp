/*
 * Hashes text to an MD5 hex digest; despite its name, encrypt has no inverse.
 */
#include "foundation/MD5.h"

#include "platform/Digest.h"

namespace lib::utils
{

std::string MD5::encrypt(std::string_view strToEncrypt)
{
    return platform::Digest::ToHex(platform::Digest::Md5(strToEncrypt));
}

}  // namespace lib::utils
