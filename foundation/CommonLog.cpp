/*
 * Turns a message and a channel mask into one numbered, labelled line and delivers it to the
 * engine log, to an in-memory text, or to both. Two independent switches choose the destinations,
 * and a fixed channel mask decides which messages get that far. The line counter and the collected
 * text are static state shared by all callers.
 */
#include "engine/Log.h"
#include "foundation/Common.h"

namespace lib::utils
{

namespace
{
// The channels this build prints.
constexpr std::uint32_t kActiveLogChannels =
    Common::LOG_GAME_ERROR | Common::LOG_GAME_DEBUG | Common::LOG_GAME_MINIMAL_SERVER;
}  // namespace

// The map is built on the first call and lives until the program ends, so references and views
// into it stay valid.
const std::map<std::uint32_t, std::string>& Common::LogChannelName()
{
    static const std::map<std::uint32_t, std::string> names = {
        {LOG_NONE, "LOG_NONE"},
        {LOG_SYSTEM, "LOG_SYSTEM"},
        {LOG_PERFORMANCE, "LOG_PERFORMANCE"},
        {LOG_MEMORY, "LOG_MEMORY"},
        {LOG_DISPLAY, "LOG_DISPLAY"},
        {LOG_AUDIO, "LOG_AUDIO"},
        {LOG_PLATFORM, "LOG_PLATFORM"},
        {LOG_SOCIAL, "LOG_SOCIAL"},
        {LOG_INGAME_STORE, "LOG_INGAME_STORE"},
        {LOG_APPREQUESTS, "LOG_APPREQUESTS"},
        {LOG_JAVASCRIPT, "LOG_JAVASCRIPT"},
        {LOG_LOCALE, "LOG_LOCALE"},
        {LOG_NETWORK, "LOG_NETWORK"},
        {LOG_ADS, "LOG_ADS"},
        {LOG_GAME_ERROR, "LOG_GAME_ERROR"},
        {LOG_GAME_WARNING, "LOG_GAME_WARNING"},
        {LOG_GAME_INFO, "LOG_GAME_INFO"},
        {LOG_GAME_DEBUG, "LOG_GAME_DEBUG"},
        {LOG_GAME, "LOG_GAME"},
        {LOG_GAME_DATA, "LOG_GAME_DATA"},
        {LOG_GAME_SERVER, "LOG_GAME_SERVER"},
        {LOG_GAME_BREEDING, "LOG_GAME_BREEDING"},
        {LOG_GAME_TREASURE, "LOG_GAME_TREASURE"},
        {LOG_GAME_PREY, "LOG_GAME_PREY"},
        {LOG_GAME_PONDSIZE, "LOG_GAME_PONDSIZE"},
        {LOG_GAME_START, "LOG_GAME_START"},
        {LOG_GAME_MINIMAL_SERVER, "LOG_GAME_MINIMAL_SERVER"},
        {LOG_GAME_ANALYTICS, "LOG_GAME_ANALYTICS"},
    };
    return names;
}

void Common::OutputAppendText(std::string_view inValue, std::uint32_t inLogChannel)
{
    // The gate comes first so that lines on silent channels build nothing.
    if ((!allowTrace && !allowDebug) || (inLogChannel & kActiveLogChannels) == 0)
        return;

    const auto& names = LogChannelName();
    const auto found = names.find(inLogChannel);
    // Only an exact single-channel value is found. A mask such as LOG_GAME_ERROR | LOG_GAME_DEBUG
    // passes the gate if one bit is active, but has no entry and gets the fallback label.
    const std::string_view name = found != names.end() ? std::string_view(found->second) : "MultiLogChannels";

    std::string line = ZeroPad(lineCounter, 3);
    line.append("   ").append(inValue).append(" [").append(name).append("]");
    // Counted only after the gate, so muted messages leave no holes in the numbering.
    ++lineCounter;

    if (allowTrace)
    {
        using engine::LogSeverity;
        // The error bit wins over the warning bit when a mask holds both. LOG_GAME_WARNING alone
        // stops at the gate, so Warning is reached only together with an active channel, such as
        // LOG_GAME_DEBUG.
        const LogSeverity severity = (inLogChannel & LOG_GAME_ERROR)     ? LogSeverity::Error
                                     : (inLogChannel & LOG_GAME_WARNING) ? LogSeverity::Warning
                                                                         : LogSeverity::Info;
        engine::Log::Write(severity, line);
    }
    if (allowDebug)
        _debugText.append("\n").append(line);
}

}  // namespace lib::utils
