/*
 * Plays the game's server over HTTP for one client machine: game commands, content files, news
 * pages and interstitials, with replies, clock and faults that a test can script. A request
 * handler takes a queued fault, settles its answer, logs a record and then hands the body to
 * Deliver, which acts out the fault. For a command, Answer checks the form, Decide applies it to
 * the player under the sequence rules, and Commit checks and stores the changed records, with a
 * rollback in memory if any of this throws. Players, scripts, faults and the log share _mutex, and
 * _changed wakes both log waiters and held answers. Start must load content, tables and players
 * before it listens, and Stop must wake held answers before it joins the server thread.
 */
#include "standin/Server.h"

#include "standin/RewardClaims.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <httplib.h>
#include <iostream>
#include <netinet/in.h>
#include <random>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace standin
{

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace
{

// Commands the client always sends through its ordered delivery queue.
bool AlwaysQueued(const std::string& inCommand)
{
    // Decide answers one of these with "serverResettingClient" when it comes without a seq,
    // instead of processing it. GetGameStartData is dealt with before that test, since it sets the
    // numbers anew.
    return inCommand == "CommunicationsTick" || inCommand == "GetGameStartData" || inCommand == "SendGiftRequest" ||
           inCommand == "GetGamesMatchingSocialIDs";
}

// A request the server refuses, with the result it answers.
struct Refusal : WireError
{
    // Thrown while a command is processed. Answer finds it by dynamic_cast and sends its result to
    // the client; other exceptions become "error_requestFailed".
    Refusal(std::string inResult, const std::string& inWhy) : WireError(inWhy), result(std::move(inResult)) {}
    std::string result;
};

// Every command's own fields in the order the client sends them, after var1 to var3 (the tick may add
// the debugger field after them).
const std::map<std::string, std::vector<std::string>>& CommandForms()
{
    // The order inside each list is part of the rule, because FormProblem compares by position. An
    // empty list means var1 to var3 alone. A new command needs an entry here and a branch in
    // Process.
    static const std::map<std::string, std::vector<std::string>> forms = {
        {"GetGameStartData", {"var4", "clientVersion", "var5"}},
        {"CommunicationsTick", {"var4", "var5", "clientVersion", "ctc"}},
        {"UpdateServerFriendsData", {"var4", "var5", "var6", "clientVersion"}},
        {"SendGiftRequest", {"var4", "var5", "clientVersion"}},
        {"GetServerFriendsData", {"clientVersion"}},
        {"RegisterFeeds", {"var4", "var5", "var6"}},
        {"UpdateUserPermissions", {"var4"}},
        {"RestoreGameOverExistingID", {"var4"}},
        {"GetGamesMatchingSocialIDs", {}},
        {"SendSupportMessage", {"var4", "var5", "clientVersion"}},
        {"GetSupportHistory", {}},
        {"ReportError", {"var4", "var5", "var6", "var7", "var8", "var9", "var10", "var11"}},
        {"ResetAccount", {"var4"}},
        {"SetPreferenceLanguage", {"var4"}},
    };
    return forms;
}

// What a strict server finds wrong with a command's form, or nothing.
std::optional<std::string> FormProblem(const std::string& inCommand, const Pairs& inFields)
{
    // Checks in stages and returns the first problem: known command, readable text, the fixed
    // fields by position, the delivery queue's extras, the seq pair, and last the device id.
    const auto form = CommandForms().find(inCommand);
    if (form == CommandForms().end())
        return "unknown command " + inCommand;
    std::vector<std::string> expected{"var1", "var2", "var3"};
    expected.insert(expected.end(), form->second.begin(), form->second.end());
    // Runs over all fields before the order is looked at, so the messages below can quote field
    // names and seq values that are known to be valid text.
    for (const auto& [key, value] : inFields)
    {
        if (!IsPlainText(key))
            return std::string("a field name is not plain UTF-8 text");
        if (!IsValidUtf8(value))
            return "field " + key + " is not UTF-8";
    }
    // The cursor outlives the loop: afterwards it stands on the first field past the form. For
    // SetPreferenceLanguage the form is var1 to var4, so extras are read from index 4.
    std::size_t i = 0;
    for (; i < expected.size(); ++i)
    {
        if (i >= inFields.size())
            return "field " + expected[i] + " is missing";
        if (inFields[i].first != expected[i])
            return "field " + inFields[i].first + " stands where " + expected[i] + " belongs";
    }
    // The debugger field is accepted at this one place, directly after the tick's own fields;
    // elsewhere it falls through to the refusal below.
    if (inCommand == "CommunicationsTick" && i < inFields.size() && inFields[i].first == "XDEBUG_SESSION_START")
        ++i;
    // Then only what the delivery queue adds, each once ("offline[]" once per offline arming).
    std::set<std::string> seen;
    for (; i < inFields.size(); ++i)
    {
        const std::string& key = inFields[i].first;
        if (key != "checkSeq" && key != "seq" && key != "offline" && key != "offline[]")
            return "field " + key + " does not belong to " + inCommand;
        // insert reports false for a key already in the set, which is how a second seq, checkSeq
        // or offline is caught.
        if (key != "offline[]" && !seen.insert(key).second)
            return "field " + key + " is repeated";
    }
    const auto seq = Find(inFields, "seq");
    const auto checkSeq = Find(inFields, "checkSeq");
    // The two numbers come as a pair or not at all; one alone is refused.
    if (seq.has_value() != checkSeq.has_value())
        return std::string(seq ? "seq comes without checkSeq" : "checkSeq comes without seq");
    // The seq must parse as a number, but the comparison is of text, so "7" and "07" count as
    // different.
    if (seq && (!ParseUint32(*seq) || *seq != *checkSeq))
        return "checkSeq " + *checkSeq + " differs from seq " + *seq;
    // Index 0 exists here because the positional loop has already required at least var1, var2 and
    // var3.
    if (!IsIdText(inFields[0].second))
        return std::string("var1 is not a device id");
    return std::nullopt;
}

// Writes a file whole or not at all, and makes it last: the file and its folder are synced before
// it counts as written. Throws with the reason when it cannot.
void WriteDurably(const fs::path& inFile, const std::string& inText)
{
    // The default argument reads errno at the call, so a plain fail() must directly follow the
    // failed system call. Where a descriptor is closed first, the error is saved and passed in,
    // since close may change errno.
    const auto fail = [&](const std::string& inWhat, int inError = errno)
    { throw std::runtime_error(inWhat + " " + inFile.string() + ": " + std::strerror(inError)); };
    // The temporary file lies in the same folder as the target, because rename can only replace a
    // file within one file system.
    const fs::path temp = inFile.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        fail("cannot create");
    std::size_t done = 0;
    while (done < inText.size())
    {
        // write may take fewer bytes than offered, so the loop goes on from done until the whole
        // text is out. An interrupted call is simply tried again.
        const ssize_t n = ::write(fd, inText.data() + done, inText.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            // A return of 0 sets no errno, so it is reported as a full disk rather than with a
            // leftover error.
            const int error = n < 0 ? errno : ENOSPC;
            ::close(fd);
            fail("cannot write", error);
        }
        done += static_cast<std::size_t>(n);
    }
    // The data must be on disk before the rename; otherwise a crash could leave the new name
    // pointing at content that was not yet written.
    if (::fsync(fd) != 0)
    {
        const int error = errno;
        ::close(fd);
        fail("cannot sync", error);
    }
    ::close(fd);
    // The rename replaces the old record whole: a crash leaves the old or the new one, never half.
    if (::rename(temp.c_str(), inFile.c_str()) != 0)
        fail("cannot replace");
    // The rename itself is an entry in the folder, and it lasts through a crash only once the
    // folder is synced too.
    const int dir = ::open(inFile.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        fail("cannot open the folder of");
    const int synced = ::fsync(dir) == 0 ? 0 : errno;
    ::close(dir);
    if (synced != 0)
        fail("cannot sync the folder of", synced);
}

// Builds the fault text of the log record. The order is fixed here and is not the order in which
// Deliver acts: a delayed, unprocessed 503 reads "delay,http 503,unprocessed".
std::string Describe(const Fault& f)
{
    std::vector<std::string> kinds;
    if (f.delay.count() > 0)
        kinds.push_back("delay");
    if (f.hold)
        kinds.push_back("hold");
    if (f.httpStatus)
        kinds.push_back("http " + std::to_string(f.httpStatus));
    if (f.unprocessed)
        kinds.push_back("unprocessed");
    if (f.closeConnection)
        kinds.push_back("close");
    if (f.body)
        kinds.push_back("body");
    if (f.result)
        kinds.push_back("result " + *f.result);
    if (f.seq == Fault::Seq::Wrong)
        kinds.push_back("wrong seq");
    if (f.seq == Fault::Seq::Missing)
        kinds.push_back("missing seq");
    if (f.dripBytes)
        kinds.push_back("drip");
    if (f.stallAfter)
        kinds.push_back("stall");
    return Join(kinds, ",");
}

// Turns a device id into a file name part, so no character of the id can act as a path separator.
// "A1" becomes "4131". The bytes are read as unsigned, because a negative char would index outside
// the digit table.
std::string HexOf(const std::string& inText)
{
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (const unsigned char c : inText)
    {
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

// The reply with its "seq" replaced or removed.
std::string WithSeqFault(const std::string& inBody, Fault::Seq inSeq)
{
    // Works on the finished reply text: takes it apart, changes the seq and formats it again. A
    // body that does not parse as a reply is passed on unchanged.
    if (inSeq == Fault::Seq::Right)
        return inBody;
    Pairs pairs;
    try
    {
        pairs = ParseReply(inBody);
    }
    catch (const WireError&)
    {
        return inBody;
    }
    std::string result;
    Pairs rest;
    bool hadSeq = false;
    for (auto& [key, value] : pairs)
    {
        // The result is kept apart because FormatReply takes it as its own argument; left among
        // the pairs it would be written twice.
        if (key == "result" && result.empty())
        {
            result = value;
            continue;
        }
        if (key == "seq")
        {
            hadSeq = true;
            if (inSeq == Fault::Seq::Missing)
                continue;
            // Seq 7 goes out as 1007. A value that is no number counts as 0 and becomes 1000.
            value = std::to_string(ParseUint32(value).value_or(0) + 1000u);
        }
        rest.emplace_back(key, value);
    }
    // A reply that had no seq gets one, so the fault shows there as well.
    if (!hadSeq && inSeq == Fault::Seq::Wrong)
        rest.insert(rest.begin(), {"seq", "1000"});
    return FormatReply(result, rest);
}

// The server has no handle on a request's socket, so it finds it among the process's descriptors:
// the one whose own port is the server's and whose peer's port is the client's.
bool ShutDownConnection(int inLocalPort, int inPeerPort)
{
    std::error_code ec;
    // Walks the process's open descriptors through Linux's /proc. Errors go into ec and end the
    // loop, which then reports that nothing was found.
    for (auto it = fs::directory_iterator("/proc/self/fd", ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    {
        const auto fd = ParseInt(it->path().filename().string());
        // Bounds the number before it is narrowed to int below.
        if (!fd || *fd < 0 || *fd > 1 << 20)
            continue;
        sockaddr_storage local{}, peer{};
        socklen_t localSize = sizeof(local), peerSize = sizeof(peer);
        const int sock = static_cast<int>(*fd);
        // Descriptors that are not sockets fail here, and a listening socket has no peer and fails
        // at the next call; both are passed over.
        if (::getsockname(sock, reinterpret_cast<sockaddr*>(&local), &localSize) != 0)
            continue;
        if (::getpeername(sock, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0)
            continue;
        // Ports are stored in network byte order. Other address families give -1, which no real
        // port equals.
        const auto portOf = [](const sockaddr_storage& a) -> int
        {
            if (a.ss_family == AF_INET)
                return ntohs(reinterpret_cast<const sockaddr_in&>(a).sin_port);
            if (a.ss_family == AF_INET6)
                return ntohs(reinterpret_cast<const sockaddr_in6&>(a).sin6_port);
            return -1;
        };
        // Both ports are needed: the local one is shared by all connections to this server, the
        // peer's one tells them apart. If the client runs in this process, its own end has the two
        // swapped and does not match. The socket is shut down but not closed, as the descriptor
        // still belongs to the HTTP library.
        if (portOf(local) == inLocalPort && portOf(peer) == inPeerPort)
        {
            ::shutdown(sock, SHUT_RDWR);
            return true;
        }
    }
    return false;
}

}  // namespace

Fault Fault::Delay(std::chrono::milliseconds inDelay)
{
    Fault f;
    f.delay = inDelay;
    return f;
}
// The answer waits for Release with the same target, or with an empty one. The command has been
// processed by then, since Deliver runs after Answer.
Fault Fault::Hold()
{
    Fault f;
    f.hold = true;
    return f;
}
// The command is still processed and the player changed; only the client is told that it failed.
// It can therefore send again what the server has already applied.
Fault Fault::HttpError(int inStatus)
{
    Fault f;
    f.httpStatus = inStatus;
    return f;
}
// Unlike HttpError this skips Answer, so the players stay untouched and a repeat of the command is
// the first one processed.
Fault Fault::FailedUnprocessed(int inStatus)
{
    Fault f;
    f.httpStatus = inStatus;
    f.unprocessed = true;
    return f;
}
// The command is processed, then the connection ends without an answer.
Fault Fault::Close()
{
    Fault f;
    f.closeConnection = true;
    return f;
}
// Replaces the text sent and logged, not the processing. The player's stored last reply keeps the
// real answer, so a resend receives that.
Fault Fault::RawBody(std::string inBody)
{
    Fault f;
    f.body = std::move(inBody);
    return f;
}
// The command is not processed; OnCommand sends this result with the request's seq echoed. It
// matters for commands alone, as the other handlers do not look at it.
Fault Fault::Result(std::string inResult)
{
    Fault f;
    f.result = std::move(inResult);
    return f;
}
Fault Fault::WrongSeq()
{
    Fault f;
    f.seq = Seq::Wrong;
    return f;
}
Fault Fault::MissingSeq()
{
    Fault f;
    f.seq = Seq::Missing;
    return f;
}
// A size of 0 is raised to 1, because Deliver reads 0 as "no drip".
Fault Fault::Drip(std::size_t inBytes, std::chrono::milliseconds inInterval)
{
    Fault f;
    f.dripBytes = inBytes == 0 ? 1 : inBytes;
    f.dripInterval = inInterval;
    return f;
}
// Sends this many bytes, waits once for Release or a minute, then sends the rest. With 0 it waits
// before the first byte.
Fault Fault::Stall(std::size_t inAfterBytes)
{
    Fault f;
    f.stallAfter = inAfterBytes;
    return f;
}

// Adds nothing to the library's class. It is defined ahead of the constructor and destructor,
// which need the complete type to destroy _front.
class Server::Front : public httplib::Server
{
};

// Members are initialised in the order of their declaration, so _options has to be declared before
// _rules, which takes its seed from it.
Server::Server(Options inOptions) : _options(std::move(inOptions)), _rules(_options.seed)
{
    _content.SetFolder(_options.contentFolder);
    // The rules call this while a command holds _mutex, so Complain takes no lock. A log callback
    // in the options must likewise not call back into methods that lock.
    _rules.Complaints([this](const std::string& inText) { Complain(inText); });
}

Server::~Server()
{
    // Also fine for a server that was not started, as StopListening returns at once without a
    // front.
    Stop();
}

void Server::Start()
{
    // A second Start does nothing while the server counts as listening, and that includes the time
    // when it refuses connections.
    if (_listening)
        return;
    // A client that hangs up while an answer is written must not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    {
        // Undoes an earlier Stop. Were the flag left set, each delayed or held answer would be
        // dropped at once.
        std::lock_guard lock(_mutex);
        _stopping = false;
    }
    // The tables are read through the content entries, so the scan comes first. Tables and players
    // are in place before the port opens, so the first request already sees them.
    _content.Rescan();
    LoadTables();
    LoadPlayers();
    Listen(_options.port);
}

// Builds a fresh front with all its routes, binds it and starts its thread. Start uses it, and so
// does RefuseConnections to open the port again. It throws when the port cannot be had.
void Server::Listen(int inPort)
{
    auto front = std::make_unique<Front>();
    // One request per connection: nothing lingers in keep-alive waits when the server stops.
    front->set_keep_alive_max_count(1);
    front->set_payload_max_length(_options.maxBodyBytes);
    // Only one server on a port: the library's default would let a second one share it.
    front->set_socket_options(
        [](socket_t sock)
        {
            int yes = 1;
            ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        });
    // Covers bodies that the library itself turns down, so they are reported like those refused by
    // the reader below. Any other status keeps the response its handler set.
    front->set_error_handler(httplib::Server::HandlerWithResponse(
        [this](const httplib::Request& req, httplib::Response& res)
        {
            if (res.status != 413)
                return httplib::Server::HandlerResponse::Unhandled;
            const std::string why = "request body over the limit of " + std::to_string(_options.maxBodyBytes) +
                                    " bytes refused: " + req.method + " " + req.path;
            res.set_content(why, "text/plain");
            Complain(why);
            return httplib::Server::HandlerResponse::Handled;
        }));
    // The body is read here rather than by the library, which refuses form bodies over 8 KiB: a tick of
    // many sessions or an error report is far longer.
    front->Post(R"(/Kelpo/([A-Za-z0-9_]+)\.php)",
                [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader)
                {
                    std::string body;
                    const bool read = reader(
                        [&](const char* data, std::size_t length)
                        {
                            // Returning false ends the reading, so a body passes the limit by at
                            // most one piece before it is refused.
                            body.append(data, length);
                            return body.size() <= _options.maxBodyBytes;
                        });
                    if (!read || body.size() > _options.maxBodyBytes)
                    {
                        res.status = 413;
                        const std::string why = "request body over the limit of " +
                                                std::to_string(_options.maxBodyBytes) +
                                                " bytes refused: " + req.method + " " + req.path;
                        res.set_content(why, "text/plain");
                        Complain(why);
                        return;
                    }
                    OnCommand(req, res, req.matches[1], body);
                });
    // The library tries routes in the order they were added. This path also fits the general
    // command pattern further down, so it must be registered first, and the two catch-all routes
    // must stay last.
    front->Get("/Kelpo/GetInterstitial.php",
               [this](const httplib::Request& req, httplib::Response& res) { OnInterstitial(req, res); });
    front->Get(R"(/Kelpo/news/News_([A-Za-z-]+)\.php)",
               [this](const httplib::Request& req, httplib::Response& res) { OnNews(req, res, req.matches[1]); });
    // A command sent by GET has no body; OnCommand then takes the fields from the query.
    front->Get(R"(/Kelpo/([A-Za-z0-9_]+)\.php)", [this](const httplib::Request& req, httplib::Response& res)
               { OnCommand(req, res, req.matches[1], ""); });
    front->Get(R"(/Kelpo/CDN/(.+))",
               [this](const httplib::Request& req, httplib::Response& res) { OnContent(req, res, req.matches[1]); });
    const auto unknown = [this](const httplib::Request& req, httplib::Response& res)
    {
        res.status = 404;
        res.set_content("not found", "text/plain");
        RequestRecord record;
        record.method = req.method;
        record.path = req.path;
        record.target = req.path;
        record.status = 404;
        // Log expects the caller to hold _mutex.
        std::lock_guard lock(_mutex);
        Log(std::move(record));
    };
    front->Get(".*", unknown);
    front->Post(".*", unknown);

    int port = inPort;
    // Port 0 lets the system pick a free port, and the call returns the one it got.
    if (port == 0)
    {
        port = front->bind_to_any_port(_options.host);
        if (port < 0)
            throw std::runtime_error("stand-in server cannot bind " + _options.host);
    }
    else if (!front->bind_to_port(_options.host, port))
    {
        throw std::runtime_error("stand-in server cannot listen on " + _options.host + ":" + std::to_string(port) +
                                 ": the port is in use (is another stand-in running?) or not allowed");
    }
    // Keeps the port actually bound, so RootUrl names it and a later reopening uses the same one
    // even if the options asked for port 0.
    _port = port;
    Front* raw = front.get();
    _front = std::move(front);
    // The raw pointer stays valid for the thread's whole life, because StopListening joins the
    // thread before it resets _front. The wait below gives up after 5000 sleeps of a millisecond,
    // about five seconds.
    _thread = std::thread([raw] { raw->listen_after_bind(); });
    // stop() only takes effect once the loop runs.
    for (int i = 0; i < 5000 && !raw->is_running(); ++i)
        std::this_thread::sleep_for(1ms);
    _listening = true;
}

void Server::StopListening()
{
    if (!_front)
        return;
    // The order matters: stop ends the loop, join waits until the thread has left it, and only
    // then may the front be destroyed.
    _front->stop();
    if (_thread.joinable())
        _thread.join();
    _front.reset();
}

// The flag and the wake-up come before StopListening, whose join waits for running handlers.
// Without them a held answer could keep Stop waiting for up to a minute.
void Server::Stop()
{
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _changed.notify_all();
    StopListening();
    _listening = false;
}

// False while connections are refused, although _listening stays true then.
bool Server::Running() const
{
    return _listening && _front && _front->is_running();
}

std::string Server::RootUrl() const
{
    return "http://" + _options.host + ":" + std::to_string(_port) + "/Kelpo/";
}
std::string Server::ContentUrl() const
{
    return RootUrl() + "CDN/";
}

// Refusing takes down only the front; players, scripts, faults and log remain. _listening stays
// true, which is how the second branch tells a refusing server from a stopped one. _stopping is
// not set, so a held answer still waits for its release or its limit before the port closes.
void Server::RefuseConnections(bool inRefuse)
{
    if (inRefuse)
    {
        StopListening();
    }
    else if (!_front && _listening)
    {
        Listen(_port);
    }
}

// ---- scripting

void Server::SetStartData(Pairs inPairs, std::string inResult)
{
    // Takes the place of the rules' start data for each start until ClearStartData. The client
    // version check and "seqReset" still apply, and "t" is added if the pairs lack it.
    std::lock_guard lock(_mutex);
    _startData = std::move(inPairs);
    _startResult = std::move(inResult);
}

void Server::ClearStartData()
{
    std::lock_guard lock(_mutex);
    _startData.reset();
}

// Used as the base of every start while set; an empty value goes back to the player's own numbers.
void Server::SetSeqReset(std::optional<std::uint32_t> inValue)
{
    std::lock_guard lock(_mutex);
    _seqReset = inValue;
}

// Each queued set goes out with one tick, in the order queued, and replaces pairs of the same key
// in that reply.
void Server::QueueTickKeys(Pairs inPairs)
{
    std::lock_guard lock(_mutex);
    _tickKeys.push_back(std::move(inPairs));
}

// Stays in force for each later call of the command. It has no effect on CommunicationsTick, which
// Process handles first, nor on GetGameStartData, which does not go through Process.
void Server::SetCommandReply(const std::string& inCommand, std::string inResult, Pairs inPairs)
{
    std::lock_guard lock(_mutex);
    _commandReplies[inCommand] = {std::move(inResult), std::move(inPairs)};
}

// Fixes the clock, in unix seconds, for rewards, gifts and ticks; an empty value returns to the
// system clock.
void Server::SetNow(std::optional<std::int64_t> inNow)
{
    std::lock_guard lock(_mutex);
    _now = inNow;
}

void Server::SetMinClientVersion(std::string inVersion)
{
    _content.MinClientVersion(std::move(inVersion));
}
void Server::SetCacheExpiryInDays(std::optional<int> inDays)
{
    _content.CacheExpiryInDays(inDays);
}
void Server::SetDigest(const std::string& inFileName, std::optional<std::string> inDigest)
{
    _content.DigestOverride(inFileName, std::move(inDigest));
}

// The rules' tables come from the content's data files, so a new scan has to be followed by a
// reload.
void Server::RescanContent()
{
    _content.Rescan();
    LoadTables();
}

std::map<std::string, ContentStore::Entry> Server::ContentEntries() const
{
    return _content.Entries();
}

// Faults wait in one queue per target. A target is a command name, a content path or bare file
// name, "News", "GetInterstitial", or "*" for whatever has no fault of its own.
void Server::InjectFault(const std::string& inTarget, Fault inFault)
{
    std::lock_guard lock(_mutex);
    _faults[inTarget].push_back(std::move(inFault));
}

void Server::ClearFaults()
{
    std::lock_guard lock(_mutex);
    _faults.clear();
}

// Raises a counter instead of setting a flag. WaitReleased compares with the count at its start,
// so a release frees the answers waiting now and is not kept for a later one.
void Server::Release(const std::string& inTarget)
{
    {
        std::lock_guard lock(_mutex);
        if (inTarget.empty())
            ++_releaseAll;
        else
            ++_releases[inTarget];
    }
    _changed.notify_all();
}

// ---- the log

void Server::Log(RequestRecord inRecord)
{
    // The caller holds _mutex. The index is the record's place in the log, so it starts at 0 again
    // after ClearLog and fits Requests(inFromIndex).
    inRecord.index = _log.size();
    _log.push_back(std::move(inRecord));
    _changed.notify_all();
}

std::vector<RequestRecord> Server::Requests() const
{
    std::lock_guard lock(_mutex);
    return _log;
}

std::vector<RequestRecord> Server::Requests(std::size_t inFromIndex) const
{
    std::lock_guard lock(_mutex);
    // A start at or past the end gives an empty list instead of an iterator outside the log.
    if (inFromIndex >= _log.size())
        return {};
    return {_log.begin() + static_cast<std::ptrdiff_t>(inFromIndex), _log.end()};
}

void Server::ClearLog()
{
    std::lock_guard lock(_mutex);
    _log.clear();
}

bool Server::WaitFor(const std::function<bool(const std::vector<RequestRecord>&)>& inCondition,
                     std::chrono::milliseconds inTimeout)
{
    std::unique_lock lock(_mutex);
    // The condition is tried at once, so requests already logged count, and again after each
    // wake-up until the time runs out. It runs with _mutex held and must not call the server's
    // locking methods.
    return _changed.wait_for(lock, inTimeout, [&] { return inCondition(_log); });
}

std::optional<RequestRecord> Server::WaitForRequest(const std::string& inTarget, std::size_t inNth,
                                                    std::chrono::milliseconds inTimeout)
{
    std::optional<RequestRecord> found;
    WaitFor(
        [&](const std::vector<RequestRecord>& log)
        {
            std::size_t seen = 0;
            for (const auto& r : log)
            {
                // Counting starts at 1 and at the beginning of the log: 2 means the second request
                // for the target, and 0 matches nothing. The record is copied while the lock is
                // held, so it outlives a ClearLog.
                if (r.target == inTarget && ++seen == inNth)
                {
                    found = r;
                    return true;
                }
            }
            return false;
        },
        inTimeout);
    return found;
}

std::vector<AppliedSession> Server::Sessions() const
{
    std::lock_guard lock(_mutex);
    return _sessions;
}

// Returns a copy, and does not create a missing player as EditPlayer does.
std::optional<PlayerState> Server::Player(const std::string& inUid) const
{
    std::lock_guard lock(_mutex);
    const auto it = _players.find(inUid);
    if (it == _players.end())
        return std::nullopt;
    return it->second;
}

// The edit runs under _mutex on the live record, which is created if absent. It is not written to
// disk here; the player's next successful command saves the whole record.
void Server::EditPlayer(const std::string& inUid, const std::function<void(PlayerState&)>& inEdit)
{
    std::lock_guard lock(_mutex);
    inEdit(PlayerFor(inUid));
}

// ---- faults and delivery

std::optional<Fault> Server::TakeFault(const std::string& inTarget, const std::string& inAltTarget)
{
    // The first target with a waiting fault wins: the exact name, then the alternative, then "*".
    // An empty alternative is skipped. The caller holds _mutex.
    for (const std::string& target : {inTarget, inAltTarget, std::string("*")})
    {
        if (target.empty())
            continue;
        auto it = _faults.find(target);
        if (it == _faults.end() || it->second.empty())
            continue;
        Fault fault = it->second.front();
        // The count is lowered on the queued entry, while the copy goes to the caller. With times
        // 2 the first call leaves 1 and the second removes the entry; a times of 0 is not counted
        // down, so the fault stays until ClearFaults.
        if (fault.times > 0 && --it->second.front().times == 0)
            it->second.pop_front();
        fault.times = 1;
        return fault;
    }
    return std::nullopt;
}

// True means the answer may go out, whether it was released or the limit ran out; false means the
// server is stopping.
bool Server::WaitReleased(const std::string& inTarget, std::chrono::milliseconds inLimit)
{
    std::unique_lock lock(_mutex);
    const int mine = _releases[inTarget];
    const int all = _releaseAll;
    _changed.wait_for(lock, inLimit, [&] { return _stopping || _releases[inTarget] != mine || _releaseAll != all; });
    return !_stopping;
}

// Acts out the fault in a fixed order: delay, hold, HTTP error, closed connection, then the body
// whole or in pieces. It takes _mutex itself for its waits, so it must be called without it.
void Server::Deliver(const std::optional<Fault>& inFault, const std::string& inTarget, int inStatus,
                     const std::string& inBody, const std::string& inContentType, int inPeerPort,
                     httplib::Response& outResponse)
{
    if (!inFault)
    {
        outResponse.status = inStatus;
        outResponse.set_content(inBody, inContentType.c_str());
        return;
    }
    const Fault& f = *inFault;
    if (f.delay.count() > 0)
    {
        std::unique_lock lock(_mutex);
        // Waiting on _changed instead of sleeping lets Stop cut the delay short.
        if (_changed.wait_for(lock, f.delay, [&] { return _stopping; }))
            return;
    }
    // A held answer is let go at the latest after a minute, so a forgotten release cannot hang a run.
    if (f.hold && !WaitReleased(inTarget, 60s))
        return;
    // Ends the delivery: a body, close, drip or stall in the same fault has no effect beside an
    // HTTP error, whereas delay and hold have already acted.
    if (f.httpStatus)
    {
        outResponse.status = f.httpStatus;
        outResponse.set_content("stand-in error " + std::to_string(f.httpStatus), "text/plain");
        return;
    }
    outResponse.status = inStatus;
    // Shared ownership, because the provider below reads the body after Deliver has returned.
    auto body = std::make_shared<std::string>(f.body ? *f.body : inBody);
    if (f.closeConnection)
    {
        // Once the socket is shut down there is nothing left to answer. The fallback announces at
        // least one byte even for an empty body, since an answer of length 0 would be complete
        // without its provider being asked.
        if (ShutDownConnection(_port, inPeerPort))
            return;
        // Should the connection not be found, the headers go out and it closes before the body.
        outResponse.set_content_provider(std::max<std::size_t>(body->size(), 1), inContentType.c_str(),
                                         [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
        return;
    }
    if (!f.dripBytes && !f.stallAfter)
    {
        outResponse.set_content(*body, inContentType.c_str());
        return;
    }
    // A stall without a drip offers the whole body as one piece, which is then cut at the stall
    // point.
    const std::size_t chunk = f.dripBytes ? f.dripBytes : body->size();
    const auto interval = f.dripInterval;
    const auto stallAfter = f.stallAfter;
    // The provider is called once per piece, so the flag must outlive a single call for the stall
    // to happen only once.
    auto stalled = std::make_shared<bool>(false);
    outResponse.set_content_provider(body->size(), inContentType.c_str(),
                                     [this, body, chunk, interval, stallAfter, stalled,
                                      inTarget](std::size_t offset, std::size_t, httplib::DataSink& sink)
                                     {
                                         // Take a body of 100 bytes, pieces of 30 and a stall
                                         // after 40: the calls write 30 and then 10, wait at
                                         // offset 40, and go on with 30 and 30.
                                         if (stallAfter && !*stalled && offset >= *stallAfter)
                                         {
                                             *stalled = true;
                                             if (!WaitReleased(inTarget, 60s))
                                                 return false;
                                         }
                                         std::size_t n = std::min(chunk, body->size() - offset);
                                         // Shortens the piece before the stall so that it ends
                                         // exactly at the stall point.
                                         if (stallAfter && !*stalled && offset < *stallAfter)
                                             n = std::min(n, *stallAfter - offset);
                                         if (n == 0)
                                             n = std::min<std::size_t>(1, body->size() - offset);
                                         if (!sink.write(body->data() + offset, n))
                                             return false;
                                         // No pause follows the last piece. The pause waits on
                                         // _changed so that Stop can break it off, and the answer
                                         // then ends unfinished.
                                         if (interval.count() > 0 && offset + n < body->size())
                                         {
                                             std::unique_lock lock(_mutex);
                                             if (_changed.wait_for(lock, interval, [&] { return _stopping; }))
                                                 return false;
                                         }
                                         return true;
                                     });
}

void Server::SetInterstitial(std::optional<InterstitialReply> inReply)
{
    std::lock_guard lock(_mutex);
    _interstitial = std::move(inReply);
}

void Server::OnInterstitial(const httplib::Request& inRequest, httplib::Response& outResponse)
{
    static const std::string target = "GetInterstitial";
    std::optional<Fault> fault;
    std::optional<InterstitialReply> reply;
    {
        // The fault, the reply and the log record are taken under one lock; sending happens after
        // it is released, as a fault may wait for long.
        std::lock_guard lock(_mutex);
        fault = TakeFault(target, "");
        reply = _interstitial;
        RequestRecord record;
        record.method = inRequest.method;
        record.path = inRequest.path;
        record.target = target;
        for (const auto& [key, value] : inRequest.params)
            record.fields.emplace_back(key, value);
        if (fault)
            record.fault = Describe(*fault);
        Log(std::move(record));
    }
    // With no interstitial set the answer is an empty 200, still subject to the fault.
    if (!reply)
    {
        Deliver(fault, target, 200, "", "text/plain", inRequest.remote_port, outResponse);
        return;
    }
    // The headers are set before Deliver, so they go out with a faulty body as well.
    outResponse.set_header("qxfilename", reply->filename);
    if (reply->stack)
        outResponse.set_header("qxstack", *reply->stack);
    if (reply->adType)
        outResponse.set_header("qxAdType", *reply->adType);
    Deliver(fault, target, 200, reply->body, reply->contentType, inRequest.remote_port, outResponse);
}

void Server::OnNews(const httplib::Request& inRequest, httplib::Response& outResponse, const std::string& inLanguage)
{
    static const std::string target = "News";
    fs::path folder = _options.newsFolder;
    // Without a folder of its own, the news is looked for beside the content folder.
    if (folder.empty() && !_options.contentFolder.empty())
        folder = _options.contentFolder.parent_path() / "standin-news";
    std::optional<std::string> page;
    // Tries the requested language, then English. The route admits only letters and hyphens in
    // inLanguage, and the file name is built from it as it stands.
    for (const std::string& language : {inLanguage, std::string("en")})
    {
        std::ifstream file(folder / ("News_" + language + ".php"), std::ios::binary);
        if (file)
        {
            page = std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
            break;
        }
    }
    std::optional<Fault> fault;
    {
        std::lock_guard lock(_mutex);
        fault = TakeFault(target, "");
        RequestRecord record;
        record.method = inRequest.method;
        record.path = inRequest.path;
        record.target = target;
        record.status = page ? 200 : 404;
        if (fault)
            record.fault = Describe(*fault);
        Log(std::move(record));
    }
    Deliver(fault, target, page ? 200 : 404, page.value_or("not found"), "text/html; charset=utf-8",
            inRequest.remote_port, outResponse);
}

// ---- content server

void Server::OnContent(const httplib::Request& inRequest, httplib::Response& outResponse, const std::string& inPath)
{
    std::string body;
    int status = 200;
    std::string type = "application/octet-stream";
    std::string name;
    std::optional<std::string> interstitialPicture;
    {
        // Copies the picture under the lock so that the rest can run without it; LoadTables below
        // takes the same lock.
        std::lock_guard lock(_mutex);
        if (_interstitial && _interstitial->contentPicture &&
            inPath == std::string(INTERSTITIAL_CONTENT_FOLDER) + _interstitial->filename)
            interstitialPicture = _interstitial->contentPicture;
    }
    // An interstitial's picture goes before the version table and the content folder, so it is
    // served under its path even if no such file exists there.
    if (interstitialPicture)
    {
        body = std::move(*interstitialPicture);
        type = "image/png";
        name = fs::path(inPath).filename().string();
    }
    else if (inPath == ContentStore::VERSION_TABLE_PATH)
    {
        // A failed scan or table load is answered with a 500 carrying its reason.
        try
        {
            // Content rebuilt while the server runs is listed, and its data files feed the rules.
            _content.Rescan();
            LoadTables();
            body = _content.VersionTableText();
            type = "application/json";
        }
        catch (const std::exception& e)
        {
            status = 500;
            body = e.what();
        }
    }
    else if (auto bytes = _content.ReadFile(inPath))
    {
        body = std::move(*bytes);
        name = fs::path(inPath).filename().string();
        // The length test asks for a name in front of the ending, so a path of just ".json" keeps
        // the general type.
        if (inPath.size() > 5 && inPath.ends_with(".json"))
            type = "application/json";
    }
    else
    {
        status = 404;
        body = "not found";
    }
    std::optional<Fault> fault;
    {
        std::lock_guard lock(_mutex);
        // A content fault may be named by full path or by bare file name. For the version table
        // and missing files the name is empty, which TakeFault skips.
        fault = TakeFault(inPath, name);
        RequestRecord record;
        record.method = inRequest.method;
        record.path = inRequest.path;
        record.target = inPath;
        record.content = true;
        record.reply = status == 200 ? std::string() : body;  // file bytes are not copied into the log
        record.status = status;
        if (fault)
            record.fault = Describe(*fault);
        Log(std::move(record));
    }
    Deliver(fault, inPath, status, body, type, inRequest.remote_port, outResponse);
}

// ---- game server

void Server::OnCommand(const httplib::Request& inRequest, httplib::Response& outResponse, const std::string& inCommand,
                       const std::string& inBody)
{
    Pairs fields;
    if (inRequest.method == "POST")
    {
        fields = ParseForm(inBody);
    }
    else
    {
        for (const auto& [key, value] : inRequest.params)
            fields.emplace_back(key, value);
    }
    std::optional<Fault> fault;
    std::string body;
    std::string problem;
    {
        // The lock is held from taking the fault to writing the log, so commands stand in the log
        // in the order they were processed.
        std::lock_guard lock(_mutex);
        fault = TakeFault(inCommand, "");
        if (fault && fault->result)
        {
            // The server pretends to be unable: nothing is processed, the seq is echoed.
            Pairs pairs;
            if (const auto seq = Find(fields, "seq"))
                pairs.emplace_back("seq", *seq);
            body = FormatReply(*fault->result, pairs);
        }
        else if (!fault || !fault->unprocessed)
        {
            // Skipped for an unprocessed fault, which leaves the body empty.
            body = Answer(inCommand, fields, problem);
        }
        // Changes only the text sent and logged. The player's lastReply was stored with the right
        // seq, so sending the command again brings the correct reply.
        if (fault)
            body = WithSeqFault(body, fault->seq);
        RequestRecord record;
        record.problem = problem;
        record.method = inRequest.method;
        record.path = inRequest.path;
        record.target = inCommand;
        record.fields = fields;
        // Records the text meant for the client; with an HTTP error fault this is the reply the
        // client did not get to see.
        record.reply = fault && fault->body ? *fault->body : body;
        if (fault)
            record.fault = Describe(*fault);
        Log(std::move(record));
    }
    Deliver(fault, inCommand, 200, body, "text/plain; charset=utf-8", inRequest.remote_port, outResponse);
}

// The caller holds _mutex, which guards the scripted time.
std::int64_t Server::Now() const
{
    if (_now)
        return *_now;
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Creates the player on first contact. The public uid is filled in separately, so a loaded record
// that lacks one receives it here too.
PlayerState& Server::PlayerFor(const std::string& inUid)
{
    auto it = _players.find(inUid);
    if (it == _players.end())
    {
        it = _players.emplace(inUid, PlayerState()).first;
        _rules.NewPlayer(it->second, inUid, Now());
    }
    if (it->second.publicUid.empty())
        it->second.publicUid = NewPublicUid();
    return it->second;
}

// Gives "u" and 16 hexadecimal digits, drawn again while another player has the same id. The
// digits come from the system's random source, not from the rules' seeded generator, whose draws
// stay repeatable.
std::string Server::NewPublicUid()
{
    static std::random_device device;
    std::uniform_int_distribution<unsigned> digit(0, 15);
    std::string id;
    do
    {
        id = "u";
        for (int i = 0; i < 16; ++i)
            id += "0123456789abcdef"[digit(device)];
    } while (ByPublicUid(id));
    return id;
}

PlayerState* Server::ByPublicUid(const std::string& inPublicUid)
{
    // Without this test an empty id would match a player who has no public uid yet.
    if (inPublicUid.empty())
        return nullptr;
    for (auto& [uid, player] : _players)
        if (player.publicUid == inPublicUid)
            return &player;
    return nullptr;
}

namespace
{
bool ShareSocialId(const PlayerState& inA, const PlayerState& inB)
{
    // Empty ids do not count; otherwise two players with no social id at all would seem to belong
    // together.
    return (!inA.facebookUid.empty() && inA.facebookUid == inB.facebookUid) ||
           (!inA.gameServicesUid.empty() && inA.gameServicesUid == inB.gameServicesUid);
}
}  // namespace

std::string Server::GamesSharingSocialIds(const PlayerState& inPlayer) const
{
    std::vector<std::string> games;
    // One entry per other game: public uid, dragon points, pearls and seconds since last played. A
    // game with 120 points and 300 pearls played an hour ago ends in "^120^300^3600". The seconds
    // stop at 0, as a scripted clock may stand before lastPlayed.
    for (const auto& [uid, other] : _players)
        if (&other != &inPlayer && ShareSocialId(inPlayer, other))
            games.push_back(other.publicUid + "^" + std::to_string(other.dragonPoints) + "^" +
                            std::to_string(other.pearls) + "^" +
                            std::to_string(std::max<std::int64_t>(0, Now() - other.lastPlayed)));
    return Join(games, "~");
}

std::string Server::FriendsProfiles(const PlayerState& inPlayer)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    // A friend whose public uid fits no known player is left out of the list.
    for (const std::string& id : inPlayer.friends)
        if (const PlayerState* other = ByPublicUid(id))
            list.push_back({{"Uid", other->publicUid}, {"PlatformId", other->facebookUid}});
    return list.dump();
}

void Server::Complain(const std::string& inText) const
{
    if (_options.log)
        _options.log(inText);
    else
        std::cerr << "kelpo-standin: " << inText << std::endl;
}

// Runs a command without HTTP: no fault is taken and no request logged, but checks, rollback and
// saving are the same.
std::string Server::AnswerCommand(const std::string& inCommand, const Pairs& inFields, std::string* outProblem)
{
    std::lock_guard lock(_mutex);
    std::string problem;
    std::string body = Answer(inCommand, inFields, problem);
    if (outProblem)
        *outProblem = problem;
    return body;
}

// The caller holds _mutex. A refusal is itself a normal reply text, with the reason in outProblem;
// on success outProblem stays empty.
std::string Server::Answer(const std::string& inCommand, const Pairs& inFields, std::string& outProblem)
{
    outProblem.clear();
    const auto refuse = [&](const std::string& inResult, const std::string& inWhy)
    {
        outProblem = inWhy;
        Complain(inCommand + " refused: " + inWhy);
        Pairs pairs;
        // The seq is echoed only if it is a number, since a malformed request can carry any text
        // there.
        if (const auto seq = Find(inFields, "seq"); seq && ParseUint32(*seq))
            pairs.emplace_back("seq", *seq);
        return FormatReply(inResult, pairs);
    };
    // Tested apart from the form so that an unknown command gets its own result instead of
    // "error_malformedRequest".
    if (CommandForms().count(inCommand) == 0)
        return refuse("error_unknownCommand", "unknown command " + inCommand);
    if (const auto problem = FormProblem(inCommand, inFields))
        return refuse("error_malformedRequest", *problem);
    // Whatever the request does happens to copies first: a refusal or a failed write keeps the records.
    auto players = _players;
    // Sessions are only appended while a command runs, so the old length is enough to cut them
    // back.
    const std::size_t sessions = _sessions.size();
    _changedPlayers.clear();
    try
    {
        // The reply is returned only after Commit, so the client is not told of a change that
        // could not be stored.
        std::string body = Decide(inCommand, inFields);
        Commit();
        return body;
    }
    catch (const std::exception& e)
    {
        // Puts the whole player map back, which also removes a player created by this very
        // request.
        _players = std::move(players);
        _sessions.resize(sessions);
        _changedPlayers.clear();
        const auto* refusal = dynamic_cast<const Refusal*>(&e);
        return refuse(refusal ? refusal->result : "error_requestFailed", e.what());
    }
}

std::string Server::Decide(const std::string& inCommand, const Pairs& inFields)
{
    // FormProblem has made sure that var1 is there and is a device id.
    PlayerState& player = PlayerFor(Find(inFields, "var1").value_or(""));
    std::string body;
    if (inCommand == "GetGameStartData")
    {
        // Always answered afresh, re-basing the client's sequence numbers.
        body = StartData(player, inFields);
    }
    else if (const auto seqText = Find(inFields, "seq"))
    {
        const auto seq = ParseUint32(*seqText);
        // Suppose start data set the base to 7, so 8 is expected. A command with 8 is processed
        // and 9 becomes the next; 8 again returns the stored reply without processing; 10 gets
        // "serverResettingClient".
        if (seq && player.expectedSeq && *seq == *player.expectedSeq)
        {
            Reply reply = Process(player, inCommand, inFields);
            reply.pairs.insert(reply.pairs.begin(), {"seq", *seqText});
            body = FormatReply(reply.result, reply.pairs);
            // Set after Process, so these values also replace the ones Restore puts into the
            // record. The next number wraps from 4294967295 to 0.
            player.lastSeq = *seq;
            player.lastReply = body;
            player.expectedSeq = *seq + 1u;
        }
        else if (seq && player.lastSeq && *seq == *player.lastSeq)
        {
            body = player.lastReply;  // the reply of a message sent again, unchanged
        }
        else
        {
            body = FormatReply("serverResettingClient", {{"seq", *seqText}});
        }
    }
    else if (AlwaysQueued(inCommand))
    {
        body = FormatReply("serverResettingClient", {});
    }
    else
    {
        const Reply reply = Process(player, inCommand, inFields);
        body = FormatReply(reply.result, reply.pairs);
    }
    // Marks the asking player after every command. Other players touched on the way must be marked
    // where they are changed.
    Save(player);
    return body;
}

std::string Server::StartData(PlayerState& ioPlayer, const Pairs& inFields)
{
    // An outdated client is turned away before anything changes, so its sequence numbers stay
    // valid.
    const auto clientVersion = Find(inFields, "clientVersion");
    if (clientVersion && CompareVersions(*clientVersion, _content.MinClientVersion()) < 0)
        return FormatReply("ok_outdatedClient", {});
    // The base is the scripted value, else the number expected next, else the request's own seq,
    // else 0. A base of 7 is sent as "seqReset" and the next queued command must carry 8.
    const std::uint32_t base = _seqReset              ? *_seqReset
                               : ioPlayer.expectedSeq ? *ioPlayer.expectedSeq
                                                      : ParseUint32(Find(inFields, "seq").value_or("")).value_or(0);
    ioPlayer.expectedSeq = base + 1u;
    // The old reply is dropped because the numbers may start over, and a reused one must not bring
    // back an answer from before.
    ioPlayer.lastSeq.reset();
    ioPlayer.lastReply.clear();
    Pairs pairs{{"seqReset", std::to_string(base)}};
    std::string result;
    if (_startData)
    {
        result = _startResult;
        if (!Find(*_startData, "t"))
            pairs.emplace_back("t", std::to_string(Now()));
        pairs.insert(pairs.end(), _startData->begin(), _startData->end());
    }
    else
    {
        // Read before started is set below, so "ok_newUser" is given just once. A scripted start
        // sets the flag as well.
        result = ioPlayer.started ? "ok" : "ok_newUser";
        // A login value the test set stands for this start; else the day's reward is granted.
        if (_options.mode == Mode::Rules && _options.dailyLogin && ioPlayer.login.empty())
            _rules.GrantDailyLogin(ioPlayer, Now());
        // The data is built first and the login value and new achievements cleared after it, so
        // each is announced in one start only.
        Pairs data = _rules.StartData(ioPlayer, Now());
        ioPlayer.login.clear();
        ioPlayer.achievementsJustUnlocked = 0;
        // GameRules sees a single player, so the friends' profiles, which need the other records,
        // are filled in here.
        for (auto& [key, value] : data)
            if (key == "friendsProfiles")
                value = FriendsProfiles(ioPlayer);
        pairs.insert(pairs.end(), data.begin(), data.end());
    }
    ioPlayer.started = true;
    return FormatReply(result, pairs);
}

Server::Reply Server::Process(PlayerState& ioPlayer, const std::string& inCommand, const Pairs& inFields)
{
    // The order of the tests counts: a tick cannot be scripted, and a scripted reply skips all
    // processing of the other commands, Restore included.
    if (inCommand == "CommunicationsTick")
        return Tick(ioPlayer, inFields);
    if (const auto it = _commandReplies.find(inCommand); it != _commandReplies.end())
        return it->second;
    const bool rules = _options.mode == Mode::Rules;
    // An absent field reads as empty text, so the searches below test for empty before they
    // compare ids.
    const auto field = [&](const char* key) { return Find(inFields, key).value_or(""); };
    if (inCommand == "RestoreGameOverExistingID")
        return Restore(ioPlayer, inFields);
    if (inCommand == "SendGiftRequest")
    {
        if (!rules)
            return {"ok", {}};
        const auto fid = ParseInt(field("var5"));
        const auto koi = std::find_if(ioPlayer.fish.begin(), ioPlayer.fish.end(),
                                      [&](const Koi& k) { return fid && k.fid == *fid; });
        PlayerState* friendPlayer = nullptr;
        // The friend is found by facebookUid. If several games hold the same one, the last in the
        // map's order receives the gift.
        for (auto& [uid, other] : _players)
            if (!field("var4").empty() && other.facebookUid == field("var4") && &other != &ioPlayer)
                friendPlayer = &other;
        if (!friendPlayer || koi == ioPlayer.fish.end())
            return {"ok_fail_friendNotFound", {}};
        if (friendPlayer->inbox.size() >= 8)
            return {"ok_inbox_full", {}};
        InboxItem item;
        item.senderUid = ioPlayer.publicUid;
        item.senderFbid = ioPlayer.facebookUid;
        item.koi = *koi;
        // Raises the count on the copy that travels. The sender's koi is removed only after the
        // inbox has its text.
        item.koi.giftCount += 1;
        item.sentTime = Now();
        friendPlayer->inbox.push_back(item.ToText());
        ioPlayer.fish.erase(koi);
        // Decide marks only the sender, so without this the gift would not reach the friend's
        // file.
        Save(*friendPlayer);
        return {"ok", {}};
    }
    if (inCommand == "GetServerFriendsData")
    {
        nlohmann::ordered_json friends = nlohmann::ordered_json::array();
        if (rules)
            for (const std::string& id : ioPlayer.friends)
                if (const PlayerState* other = ByPublicUid(id))
                    friends.push_back(
                        {{"uid", other->publicUid}, {"fbid", other->facebookUid}, {"score", other->dragonPoints}});
        return {"ok", {{"friends", friends.dump()}}};
    }
    if (inCommand == "UpdateServerFriendsData")
    {
        const bool add = field("var6") == "add";
        // Any value but "add" and "remove" is acknowledged without effect, and outside the rules
        // mode "remove" is too.
        if (!add && (!rules || field("var6") != "remove"))
            return {"ok", {}};
        if (!add)
        {
            // Either side's removal ends the friendship for both.
            if (PlayerState* other = ByPublicUid(field("var4")))
            {
                std::erase(other->friends, ioPlayer.publicUid);
                Save(*other);
            }
            // Done even if the other player was not found, so a stale entry can still be removed.
            std::erase(ioPlayer.friends, field("var4"));
            return {"ok", {}};
        }
        PlayerState* match = nullptr;
        if (rules)
            for (auto& [uid, other] : _players)
                if (!field("var5").empty() && other.facebookUid == field("var5") && &other != &ioPlayer)
                    match = &other;
        // Outside the rules mode no search is made, so adding a friend ends here as well.
        if (!match)
            return {"ok", {{"friends_uid", "no_match_found"}, {"friends_fbid", field("var5")}}};
        // Links both directions, each only if absent, so adding the same friend twice leaves one
        // entry per side.
        for (auto [from, to] : {std::pair{&ioPlayer, match}, std::pair{match, &ioPlayer}})
            if (std::find(from->friends.begin(), from->friends.end(), to->publicUid) == from->friends.end())
                from->friends.push_back(to->publicUid);
        Save(*match);
        return {"ok", {{"friends_uid", match->publicUid}, {"friends_fbid", field("var5")}}};
    }
    if (inCommand == "GetGamesMatchingSocialIDs")
        return {"ok", {{"list", rules ? GamesSharingSocialIds(ioPlayer) : std::string()}}};
    if (inCommand == "SendSupportMessage")
    {
        // Kept and sent back in the support history: only the client's URL-safe Base64 is taken.
        if (!IsUrlSafeBase64(field("var4")) || !IsUrlSafeBase64(field("var5")))
            throw Refusal("error_malformedRequest", "support texts are not URL-safe Base64");
        // Only var5 is stored; var4 is checked but not kept.
        if (rules)
            ioPlayer.support.push_back({false, field("var5"), Now()});
        return {"ok", {}};
    }
    if (inCommand == "GetSupportHistory")
    {
        nlohmann::ordered_json data = nlohmann::ordered_json::array();
        for (const auto& m : ioPlayer.support)
            data.push_back({{"admin", m.admin ? 1 : 0}, {"text", m.text}, {"created", m.created}});
        return {"ok", {{"offline", "false"}, {"data", data.dump()}}};
    }
    if (inCommand == "RegisterFeeds" || inCommand == "UpdateUserPermissions" || inCommand == "ReportError" ||
        inCommand == "ResetAccount" || inCommand == "SetPreferenceLanguage")
        return {"ok", {}};
    // Answer refuses commands without a form, so this is reached by a command that has a form but
    // no branch above.
    return {"error_unknownCommand", {}};
}

Server::Reply Server::Tick(PlayerState& ioPlayer, const Pairs& inFields)
{
    std::vector<TickSession> sessions;
    try
    {
        sessions = ParseTickSessions(Find(inFields, "var4").value_or(""));
    }
    catch (const WireError& e)
    {
        throw Refusal("error_malformedSessions", e.what());
    }
    const std::int64_t now = Now();
    // Remembered so that, after the sessions, a change of social id can be noticed.
    const std::string facebookBefore = ioPlayer.facebookUid;
    const std::string gamesBefore = ioPlayer.gameServicesUid;
    std::vector<std::string> ids;
    for (const auto& session : sessions)
    {
        // The id is listed even for a session that is skipped as a resend, so the client still
        // learns that it has arrived.
        ids.push_back(session.Id());
        // A resend is the same record again; another session that shares its id is applied too.
        const std::string digest = DigestText(session.record);
        auto& applied = ioPlayer.appliedSessions;
        if (std::find(applied.begin(), applied.end(), digest) != applied.end())
            continue;  // applied once only
        // Noted before the session is applied. If applying throws, Answer's rollback takes the
        // digest away again and a later attempt is not mistaken for a resend.
        applied.push_back(digest);
        // On reaching 2001 entries the oldest 1000 go, leaving 1001. A resend older than that
        // would be applied again.
        if (applied.size() > 2000)
            applied.erase(applied.begin(), applied.begin() + 1000);
        if (_options.mode == Mode::Rules)
        {
            try
            {
                _rules.ApplySession(ioPlayer, session, now);
            }
            catch (const WireError& e)
            {
                throw Refusal("error_malformedSessions", "session " + session.Id() + ": " + e.what());
            }
        }
        _sessions.push_back({ioPlayer.uid, session});
    }
    Pairs pairs;
    if (!ids.empty())
        pairs.emplace_back("sessions", Join(ids, "~"));
    if (_options.mode == Mode::Rules)
    {
        // A social id that another game holds offers that game to the player.
        if (ioPlayer.facebookUid != facebookBefore || ioPlayer.gameServicesUid != gamesBefore)
            if (const std::string games = GamesSharingSocialIds(ioPlayer); !games.empty())
                pairs.emplace_back("SOCIAL_ID_UPDATE", games);
        // Runs before the pending keys are handed out, so what it adds there can go into this
        // reply.
        _rules.AfterTick(ioPlayer);
        // A player's message is answered by the next tick, which says so with the new-support bit.
        if (!ioPlayer.support.empty() && !ioPlayer.support.back().admin)
        {
            // The answer becomes the last entry, so the next tick does not answer again; several
            // messages sent between two ticks share one answer.
            ioPlayer.support.push_back({true, SUPPORT_ANSWER, now});
            ioPlayer.flags |= SUPPORT_NEW_FLAG;
            pairs.emplace_back("flags", std::to_string(ioPlayer.flags));
        }
        // Each key once per reply; the rest wait for the next tick.
        Pairs later;
        // With a, b and a pending, the first a and b go out now and the second a waits. A key
        // already in the reply, such as "flags" from the support answer, makes its pending one
        // wait too.
        for (auto& pair : ioPlayer.pending)
        {
            if (Find(pairs, pair.first))
                later.push_back(std::move(pair));
            else
                pairs.push_back(std::move(pair));
        }
        ioPlayer.pending = std::move(later);
        pairs.emplace_back("inboxData", Join(ioPlayer.inbox, "|"));
    }
    if (!_tickKeys.empty())
    {
        // One scripted set is used per tick, in either mode. Pairs it overrides are removed first
        // so that no key stands twice.
        Pairs extra = std::move(_tickKeys.front());
        _tickKeys.pop_front();
        std::erase_if(pairs, [&](const auto& pair) { return Find(extra, pair.first).has_value(); });
        pairs.insert(pairs.end(), extra.begin(), extra.end());
    }
    return {"ok", pairs};
}

Server::Reply Server::Restore(PlayerState& ioPlayer, const Pairs& inFields)
{
    const std::string target = Find(inFields, "var4").value_or("");
    const std::uint32_t seq = ioPlayer.expectedSeq.value_or(0);
    if (_options.mode != Mode::Rules)
        return {"ok", {{"seqReset", std::to_string(seq)}}};
    // Knowing a public uid is not enough: the two games must share a social id. The player's own
    // game is ruled out too, so the copy below has distinct source and target.
    const PlayerState* other = ByPublicUid(target);
    if (!other || other == &ioPlayer || !ShareSocialId(ioPlayer, *other))
    {
        Complain("refused to restore game " + target + ": it shares no social id with the asker");
        return {"ok_gameNotFound", {}};
    }
    // This device takes over the other game's state; its device id, public uid and sequence numbers
    // stay its own.
    const std::string uid = ioPlayer.uid;
    // Saved beforehand, because the assignment overwrites the whole record. The other game's own
    // record stays as it is.
    const std::string publicUid = ioPlayer.publicUid;
    ioPlayer = *other;
    ioPlayer.uid = uid;
    ioPlayer.publicUid = publicUid;
    ioPlayer.expectedSeq = seq;
    ioPlayer.lastSeq.reset();
    ioPlayer.lastReply.clear();
    // The copied digests belong to the other device's sessions, not to this one's.
    ioPlayer.appliedSessions.clear();
    return {"ok", {{"seqReset", std::to_string(seq)}}};
}

// ---- persistence

void Server::Save(const PlayerState& inPlayer)
{
    // Only marks the player; Commit writes. As a set it holds each uid once however often a
    // command saves it.
    _changedPlayers.insert(inPlayer.uid);
}

void Server::Commit()
{
    // All changed records are checked and turned into text before the first is written, so one bad
    // record keeps the whole command from disk.
    std::vector<std::pair<fs::path, std::string>> files;
    for (const auto& uid : _changedPlayers)
    {
        const PlayerState& player = _players.at(uid);
        // A record is kept only when it reads back and its start data can be sent.
        const std::string text = player.ToJson().dump(1);
        // Parsing, reading back or formatting may throw, which Answer turns into a rollback. The
        // test is that they succeed; the values are not compared.
        const PlayerState back = PlayerState::FromJson(nlohmann::ordered_json::parse(text));
        FormatReply("ok", _rules.StartData(back, Now()));
        if (!_options.stateFolder.empty())
            files.emplace_back(_options.stateFolder / ("player_" + HexOf(uid) + ".json"), text);
    }
    _changedPlayers.clear();
    // Without a state folder the checks have still been made, but players live in memory only.
    if (files.empty())
        return;
    // An error here is not looked at, because WriteDurably then fails and gives the reason.
    std::error_code ec;
    fs::create_directories(_options.stateFolder, ec);
    for (const auto& [file, text] : files)
        WriteDurably(file, text);
}

void Server::LoadPlayers()
{
    std::lock_guard lock(_mutex);
    if (_options.stateFolder.empty())
        return;
    std::error_code ec;
    for (auto it = fs::directory_iterator(_options.stateFolder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
    {
        const std::string name = it->path().filename().string();
        // A temporary file left by a broken-off write ends in ".json.tmp" and is passed over here.
        if (name.rfind("player_", 0) != 0 || !name.ends_with(".json"))
            continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // With exceptions turned off, damaged text gives a discarded value instead of a throw.
        const auto json = nlohmann::ordered_json::parse(text.str(), nullptr, false);
        if (json.is_discarded())
            continue;  // a damaged record is passed over; the player starts anew
        try
        {
            PlayerState player = PlayerState::FromJson(json);
            // The key is the uid inside the record, not the file name. A player already in memory
            // is replaced by the stored one.
            _players[player.uid] = std::move(player);
        }
        catch (const std::exception&)
        {
        }
    }
}

// Reads the files before it takes _mutex, so that disk access does not hold up commands; it must
// therefore be called without the lock.
void Server::LoadTables()
{
    const auto entries = _content.Entries();
    const auto read = [&](const char* name) -> std::optional<std::string>
    {
        const auto it = entries.find(name);
        // A file not in the content gives an empty value, for which the rules fall back on
        // defaults.
        if (it == entries.end())
            return std::nullopt;
        return _content.ReadFile(it->second.path);
    };
    RuleTables tables = RuleTables::FromData(read("PondData.json"), read("ItemData.json"), read("GemsData.json"));
    // Read anew on each load, so a changed key file takes effect with the next scan or version
    // table request.
    if (!_options.claimKeyFile.empty())
        tables.claimKey = ReadClaimKey(_options.claimKeyFile);
    if (tables.claimKey.empty() && _options.mode == Mode::Rules)
        Complain("no claim key: watched-video claims will be refused");
    std::lock_guard lock(_mutex);
    // The tables are swapped as a whole under the lock, so a command works with either the old set
    // or the new one.
    _rules.Tables(std::move(tables));
}

}  // namespace standin
