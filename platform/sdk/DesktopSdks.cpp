/*
 * Backs analytics, local notifications and the share sheet with files in the persistent data
 * folder, next to small helpers for random ids and status names. The LogEvent overloads funnel
 * into one Write, which appends a JSON line while collection is enabled. The notification schedule
 * is read once at construction, changed in memory, and written back whole by Save on a schedule or
 * a cancel. Sharing does its file work during the call itself. Callbacks are posted to the
 * AnswerQueue rather than called directly, so the queue and its owner decide when they run.
 */
#include "platform/sdk/DesktopSdks.h"

#include "platform/Folders.h"

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <system_error>

namespace platform
{
namespace fs = std::filesystem;
using nlohmann::json;

std::string RandomHexId(int inDigits)
{
    static const char* digits = "0123456789abcdef";
    std::random_device source;
    std::string id;
    // A count of zero or less gives an empty id. The remainder by 16 picks the digit: a draw of 29
    // leaves 13, which adds 'd'.
    for (int i = 0; i < inDigits; ++i)
        id += digits[source() % 16];
    return id;
}

const char* ToString(Analytics::DependencyStatus inStatus)
{
    using S = Analytics::DependencyStatus;
    switch (inStatus)
    {
    case S::Available:
        return "Available";
    case S::UnavailableDisabled:
        return "UnavailableDisabled";
    case S::UnavailableInvalid:
        return "UnavailableInvalid";
    case S::UnavailableMissing:
        return "UnavailableMissing";
    case S::UnavailablePermission:
        return "UnavailablePermission";
    case S::UnavailableUpdating:
        return "UnavailableUpdating";
    case S::UnavailableUpdaterequired:
        return "UnavailableUpdaterequired";
    case S::UnavailableOther:
        return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators above, such as a cast integer; it is
    // reported as the general failure.
    return "UnavailableOther";
}

const char* ToString(GamesService::SignInStatus inStatus)
{
    switch (inStatus)
    {
    case GamesService::SignInStatus::Success:
        return "Success";
    case GamesService::SignInStatus::InternalError:
        return "InternalError";
    case GamesService::SignInStatus::Canceled:
        return "Canceled";
    }
    // A value outside the three enumerators is named like an internal error.
    return "InternalError";
}

// --- Analytics

fs::path DesktopAnalytics::LogFile()
{
    return Folders::PersistentDataPath() / "analytics.log";
}

void DesktopAnalytics::CheckAndFixDependencies(std::function<void(DependencyStatus)> inAnswer)
{
    _queue.Post([inAnswer]() { inAnswer(DependencyStatus::Available); });
}
void DesktopAnalytics::LogEvent(std::string_view inName)
{
    Write(inName, {});
}
void DesktopAnalytics::LogEvent(std::string_view inName, std::string_view inParameter, std::string_view inValue)
{
    const Parameter parameter{std::string(inParameter), std::string(inValue)};
    // The span covers the single local parameter. That works because Write is done with it before
    // this function returns.
    Write(inName, {&parameter, 1});
}
void DesktopAnalytics::LogEvent(std::string_view inName, std::string_view inParameter, double inValue)
{
    const Parameter parameter{std::string(inParameter), inValue};
    Write(inName, {&parameter, 1});
}
void DesktopAnalytics::LogEvent(std::string_view inName, std::span<const Parameter> inParameters)
{
    Write(inName, inParameters);
}

void DesktopAnalytics::Write(std::string_view inName, std::span<const Parameter> inParameters)
{
    // Collection starts disabled, and events logged until it is enabled are dropped, not held back
    // for later.
    if (!_enabled)
        return;
    json line;
    line["time"] =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    line["user"] = _userId;
    line["event"] = std::string(inName);
    json parameters = json::object();
    // The visit hands over the value in its own type, so a number stays a JSON number and a text a
    // JSON string. If two parameters share a name, the later one wins.
    for (const auto& parameter : inParameters)
        std::visit([&](const auto& value) { parameters[parameter.name] = value; }, parameter.value);
    line["parameters"] = std::move(parameters);

    const fs::path file = LogFile();
    std::error_code ec;
    // The size must be asked first, since that call sets ec. A missing file reports an error with
    // a huge size, and the test of ec keeps that from causing a rename. Past the limit, the log
    // moves to "analytics.log.1" and replaces an older one there.
    if (fs::file_size(file, ec) > kMaxBytes && !ec)
        fs::rename(file, fs::path(file).concat(".1"), ec);
    // Append mode creates the file when it is missing, which is also how a fresh log begins after
    // the rename.
    std::ofstream out(file, std::ios::app);
    // Texts from outside (server values, error messages) are escaped, so a line is always one object.
    out << line.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
}

// --- Local notifications

namespace
{
std::int64_t ToSeconds(LocalNotifications::TimePoint inTime)
{
    // The cast drops fractions of a second, so a time 90.7 seconds after the epoch is stored as
    // 90.
    return std::chrono::duration_cast<std::chrono::seconds>(inTime.time_since_epoch()).count();
}
}  // namespace

DesktopLocalNotifications::DesktopLocalNotifications(AnswerQueue& inQueue) : _queue(inQueue)
{
    Load();
}

fs::path DesktopLocalNotifications::ScheduleFile()
{
    return Folders::PersistentDataPath() / "notifications.json";
}

void DesktopLocalNotifications::Load()
{
    const auto text = Files::ReadText(ScheduleFile());
    if (!text)
        return;
    // With exceptions turned off, broken text gives a discarded value. That is not an object, so
    // the next test leaves the schedule empty and the ids starting at 1.
    const json root = json::parse(*text, nullptr, false);
    if (!root.is_object())
        return;
    if (const auto channels = root.find("channels"); channels != root.end() && channels->is_array())
        for (const auto& c : *channels)
            if (c.is_object())
            {
                Channel channel{c.value("id", ""),           c.value("name", ""),
                                c.value("description", ""),  static_cast<Importance>(c.value("importance", 1)),
                                c.value("showBadge", false), c.value("vibrate", false)};
                // Keyed by the channel's own id, so of two entries with the same id the later one
                // stays.
                _channels[channel.id] = channel;
            }
    if (const auto list = root.find("scheduled"); list != root.end() && list->is_array())
        for (const auto& n : *list)
            if (n.is_object())
            {
                Notification notification{n.value("title", ""), n.value("text", ""), n.value("smallIcon", ""),
                                          TimePoint(std::chrono::seconds(n.value("fireTime", std::int64_t{0})))};
                const int id = n.value("id", 0);
                _scheduled.push_back({id, notification, n.value("channel", "")});
                // Keeps new ids above the loaded ones: after entries 3 and 7 the next id is 8.
                _nextId = std::max(_nextId, id + 1);
            }
}

void DesktopLocalNotifications::Save() const
{
    // The next id is not stored; Load derives it again from the entries that are still scheduled.
    json root;
    root["channels"] = json::array();
    for (const auto& [id, c] : _channels)
        root["channels"].push_back({{"id", c.id},
                                    {"name", c.name},
                                    {"description", c.description},
                                    {"importance", static_cast<int>(c.importance)},
                                    {"showBadge", c.showBadge},
                                    {"vibrate", c.vibrate}});
    root["scheduled"] = json::array();
    for (const auto& s : _scheduled)
        root["scheduled"].push_back({{"id", s.id},
                                     {"channel", s.channelId},
                                     {"title", s.notification.title},
                                     {"text", s.notification.text},
                                     {"smallIcon", s.notification.smallIcon},
                                     {"fireTime", ToSeconds(s.notification.fireTime)}});
    Files::CreateFolder(ScheduleFile().parent_path());
    // Bytes that are not valid UTF-8 are replaced here; with the default handler dump would throw
    // on them.
    Files::WriteAtomic(ScheduleFile(), root.dump(2, ' ', false, json::error_handler_t::replace));
}

void DesktopLocalNotifications::Initialize()
{
}

std::optional<LocalNotifications::Channel> DesktopLocalNotifications::GetChannel(std::string_view inId) const
{
    // The map's transparent comparison lets a string_view be looked up without building a string.
    auto found = _channels.find(inId);
    return found == _channels.end() ? std::nullopt : std::optional<Channel>(found->second);
}

void DesktopLocalNotifications::RegisterChannel(const Channel& inChannel)
{
    // Kept with the next schedule change: registering alone writes nothing.
    _channels[inChannel.id] = inChannel;
}

void DesktopLocalNotifications::RequestPermission()
{
    // The state is pending until the queue runs the posted answer, which writes to this object, so
    // the object must still exist by then.
    _permission = PermissionStatus::RequestPending;
    _queue.Post([this]() { _permission = PermissionStatus::Allowed; });
}

int DesktopLocalNotifications::Schedule(const Notification& inNotification, std::string_view inChannelId)
{
    // The id is used up even if the file cannot be written, as the result of Save is not reported.
    const int id = _nextId++;
    _scheduled.push_back({id, inNotification, std::string(inChannelId)});
    Save();
    return id;
}

void DesktopLocalNotifications::CancelAll()
{
    _scheduled.clear();
    Save();
}

// --- Share sheet

fs::path DesktopShareSheet::SharesFolder()
{
    return Folders::PersistentDataPath() / "shares";
}

void DesktopShareSheet::Share(const fs::path& inPicture, const std::string& inText,
                              std::function<void(Result)> inAnswer)
{
    const fs::path folder = SharesFolder();
    // The picture is read before the folder is cleared, because it may itself lie in that folder.
    // An unreadable picture also leaves the previous share in place.
    const auto bytes = Files::ReadBytes(inPicture);
    bool ok = bytes.has_value();
    if (ok)
    {
        Files::DeleteFolder(folder);
        const fs::path copy = folder / inPicture.filename();
        // The steps stop at the first failure, and the text is written last. For "a.png" the
        // folder ends up with "a.png" and "a.png.txt", since concat adds to the name and keeps the
        // extension.
        ok = Files::CreateFolder(folder) && Files::WriteAtomic(copy, *bytes) &&
             Files::WriteAtomic(fs::path(copy).concat(".txt"), inText);
    }
    // The files are handled even without a callback; only the answer is left out.
    if (inAnswer)
        _queue.Post([inAnswer, ok]() { inAnswer(ok ? Result::Shared : Result::Failed); });
}

}  // namespace platform
