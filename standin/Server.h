#pragma once
// The local stand-in game server and content server. Tests run it in-process on 127.0.0.1 with an
// ephemeral port, script its replies and inject faults; the executable runs it in rules mode for
// playing on one machine.
//
//   standin::Server server({.contentFolder = dir});
//   server.Start();                        // serves server.RootUrl() = "http://127.0.0.1:<port>/Kelpo/"
//   server.QueueTickKeys({{"MATE", "..."}});
//   server.InjectFault("CommunicationsTick", standin::Fault::Hold());
//   auto tick = server.WaitForRequest("CommunicationsTick", 1, std::chrono::seconds(2));
//   server.Release("CommunicationsTick");
//   server.Stop();

#include "standin/ContentStore.h"
#include "standin/Rules.h"
#include "standin/WireText.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace httplib
{
struct Request;
struct Response;
}  // namespace httplib

namespace standin
{

enum class Mode
{
    Scripted,  // no game decisions: replies are the acknowledgements plus what the test queued
    Rules,     // the stand-in's own game rules decide
};

struct Options
{
    std::string host = "127.0.0.1";
    int port = 0;  // 0: an ephemeral port, read back with Port()
    std::filesystem::path contentFolder;
    std::filesystem::path stateFolder;  // player records kept here across restarts; empty: memory only
    // The news pages "News_<language>.php"; empty: "standin-news" beside the content folder.
    std::filesystem::path newsFolder;
    // The client's claim file, whose key checks the codes of watched-video claims; empty: every claim is refused.
    std::filesystem::path claimKeyFile;
    Mode mode = Mode::Scripted;
    // Rules mode: the first start of a server day carries its daily login reward.
    bool dailyLogin = true;
    std::uint32_t seed = 1;  // the rules' random draws
    // A request body over this size is refused (413) with a logged reason.
    std::size_t maxBodyBytes = 4 * 1024 * 1024;
    // Where the server says what it refused or failed to do; by default the standard error stream.
    std::function<void(const std::string&)> log;
};

// What goes wrong with the answer to a request. The named makers give one kind each; fields may be
// combined. A fault applies to the next `times` requests of its target (0: every request).
struct Fault
{
    std::chrono::milliseconds delay{0};  // the answer waits this long
    bool hold = false;                   // the answer waits for Release() (or Stop())
    int httpStatus = 0;                  // answered with this HTTP status and a short body
    bool unprocessed = false;            // the command is not processed, as when the server failed before it
    bool closeConnection = false;        // the connection is closed without an answer
    std::optional<std::string> body;     // this body instead of the reply
    std::optional<std::string> result;   // this result, the command not processed (carries the seq)
    enum class Seq
    {
        Right,
        Wrong,
        Missing
    } seq = Seq::Right;                         // the reply's "seq"
    std::size_t dripBytes = 0;                  // the body goes out in chunks of this size...
    std::chrono::milliseconds dripInterval{0};  // ...this far apart
    std::optional<std::size_t> stallAfter;      // the body stops after this many bytes until Release()
    int times = 1;

    static Fault Delay(std::chrono::milliseconds inDelay);
    static Fault Hold();
    static Fault HttpError(int inStatus);
    // An HTTP error of a server that failed before it processed the command: nothing is applied.
    static Fault FailedUnprocessed(int inStatus);
    static Fault Close();
    static Fault RawBody(std::string inBody);
    static Fault Result(std::string inResult);  // "ok_databaseOffline", "serverResettingClient", ...
    static Fault WrongSeq();
    static Fault MissingSeq();
    static Fault Drip(std::size_t inBytes, std::chrono::milliseconds inInterval);
    static Fault Stall(std::size_t inAfterBytes);
    Fault& Times(int inTimes)
    {
        times = inTimes;
        return *this;
    }
};

// One request as it arrived, with what was answered.
// The game server's picture over the loading screen, as "GetInterstitial.php" answers it.
struct InterstitialReply
{
    std::string filename;               // "qxfilename"
    std::optional<std::string> stack;   // "qxstack", a deep link
    std::optional<std::string> adType;  // "qxAdType"
    std::string contentType = "image/png";
    std::string body;  // a picture, "" for one the client has cached, or a text that
                       // sends the client to the content server
    // What the content server gives under INTERSTITIAL_CONTENT_FOLDER + filename.
    std::optional<std::string> contentPicture;
};
inline constexpr const char* INTERSTITIAL_CONTENT_FOLDER = "images/Interstitials/";
// The support team's answer to a player's message, in the game's URL-safe Base64 ("Thanks for writing! We
// will look into it and answer here."), and the user-flag bit that marks it unread.
inline constexpr const char* SUPPORT_ANSWER =
    "VGhhbmtzIGZvciB3cml0aW5nISBXZSB3aWxsIGxvb2sgaW50byBpdCBhbmQgYW5zd2VyIGhlcmUu";
inline constexpr std::int32_t SUPPORT_NEW_FLAG = 4;

struct RequestRecord
{
    std::size_t index = 0;  // from 0, in arrival order
    std::string method;
    std::string path;
    std::string target;  // the command name ("CommunicationsTick") or the path below the content root
    bool content = false;
    Pairs fields;       // form fields in order, decoded
    std::string reply;  // the body meant for it (a fault may have kept it from arriving)
    int status = 200;
    std::string fault;    // the fault kinds applied, or empty
    std::string problem;  // why the request was refused or failed, or empty when it was answered

    std::optional<std::string> Field(std::string_view inKey) const { return Find(fields, inKey); }
};

// A session the server applied, with the player's device id.
struct AppliedSession
{
    std::string uid;
    TickSession session;
};

class Server
{
public:
    explicit Server(Options inOptions = {});
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Start scans the content folder, loads the player records and listens; it throws when the
    // address cannot be bound. Stop releases every held answer and returns when all threads ended.
    void Start();
    void Stop();
    bool Running() const;
    int Port() const { return _port; }
    std::string RootUrl() const;     // "http://<host>:<port>/Kelpo/"
    std::string ContentUrl() const;  // RootUrl() + "CDN/"

    // Scripting of the game server. Start data pairs come after "result" and "seqReset" ("t" is
    // added when missing); without them a player gets the rules' start data.
    void SetStartData(Pairs inPairs, std::string inResult = "ok");
    void ClearStartData();
    // The "seqReset" the start data carries; by default the number the server expects next.
    void SetSeqReset(std::optional<std::uint32_t> inValue);
    // Extra keys for the next tick replies, one call per reply, in order. A key that the reply
    // already has (such as "sessions") takes the place of the server's own.
    void QueueTickKeys(Pairs inPairs);
    // The answer to a command other than the start data and the tick, instead of the server's own.
    void SetCommandReply(const std::string& inCommand, std::string inResult, Pairs inPairs = {});
    // The picture the next start-ups are offered; none by default (a reply without a file name).
    void SetInterstitial(std::optional<InterstitialReply> inReply);
    // The server time "t"; by default the clock.
    void SetNow(std::optional<std::int64_t> inNow);

    // Scripting of the content server.
    void SetMinClientVersion(std::string inVersion);
    void SetCacheExpiryInDays(std::optional<int> inDays);
    void SetDigest(const std::string& inFileName, std::optional<std::string> inDigest);
    void RescanContent();
    std::map<std::string, ContentStore::Entry> ContentEntries() const;

    // Faults, by target: a command name, a content path or file name, or "*" for every request.
    void InjectFault(const std::string& inTarget, Fault inFault);
    void ClearFaults();
    // Lets held answers and stalled bodies of a target go on; an empty target releases all.
    void Release(const std::string& inTarget = "");
    // Closes the listening socket (connections are refused) or opens it again on the same port.
    void RefuseConnections(bool inRefuse);

    // The request log.
    std::vector<RequestRecord> Requests() const;
    std::vector<RequestRecord> Requests(std::size_t inFromIndex) const;  // those logged from that index on
    void ClearLog();
    // The n-th (from 1) logged request of a target, waiting at most the timeout for it.
    std::optional<RequestRecord> WaitForRequest(const std::string& inTarget, std::size_t inNth,
                                                std::chrono::milliseconds inTimeout);
    bool WaitFor(const std::function<bool(const std::vector<RequestRecord>&)>& inCondition,
                 std::chrono::milliseconds inTimeout);

    // The answer to one command as the HTTP front gives it, faults aside: for callers in the process
    // (the fuzz harness). outProblem, when given, receives why it was refused, or is cleared.
    std::string AnswerCommand(const std::string& inCommand, const Pairs& inFields, std::string* outProblem = nullptr);

    std::vector<AppliedSession> Sessions() const;
    std::optional<PlayerState> Player(const std::string& inUid) const;
    // Changes a player's record (made as a new player's when there is none), as earlier play would have.
    void EditPlayer(const std::string& inUid, const std::function<void(PlayerState&)>& inEdit);

private:
    class Front;
    struct Reply
    {
        std::string result;
        Pairs pairs;
    };

    void Listen(int inPort);
    void StopListening();
    void OnCommand(const httplib::Request& inRequest, httplib::Response& outResponse, const std::string& inCommand,
                   const std::string& inBody);
    void OnInterstitial(const httplib::Request& inRequest, httplib::Response& outResponse);
    // The news page of a language, the English one for a language without its own (target "News").
    void OnNews(const httplib::Request& inRequest, httplib::Response& outResponse, const std::string& inLanguage);
    void OnContent(const httplib::Request& inRequest, httplib::Response& outResponse, const std::string& inPath);
    std::optional<Fault> TakeFault(const std::string& inTarget, const std::string& inAltTarget);
    // Answers with the body, through the fault when there is one.
    void Deliver(const std::optional<Fault>& inFault, const std::string& inTarget, int inStatus,
                 const std::string& inBody, const std::string& inContentType, int inPeerPort,
                 httplib::Response& outResponse);
    bool WaitReleased(const std::string& inTarget, std::chrono::milliseconds inLimit);
    void Log(RequestRecord inRecord);

    // The answer the game server gives to one request, faults aside; called with the lock held. A
    // refused or failed request leaves every record as it was and says why in outProblem.
    std::string Answer(const std::string& inCommand, const Pairs& inFields, std::string& outProblem);
    std::string Decide(const std::string& inCommand, const Pairs& inFields);
    void Complain(const std::string& inText) const;
    PlayerState& PlayerFor(const std::string& inUid);
    // Marks a record as changed by the request being answered; Commit writes the changed ones.
    void Save(const PlayerState& inPlayer);
    void Commit();
    void LoadPlayers();
    void LoadTables();
    std::int64_t Now() const;
    std::string StartData(PlayerState& ioPlayer, const Pairs& inFields);
    Reply Process(PlayerState& ioPlayer, const std::string& inCommand, const Pairs& inFields);
    Reply Tick(PlayerState& ioPlayer, const Pairs& inFields);
    Reply Restore(PlayerState& ioPlayer, const Pairs& inFields);
    // Social ids carry no proof here: a real server must check them with the networks.
    PlayerState* ByPublicUid(const std::string& inPublicUid);
    std::string NewPublicUid();
    // The other games that share a social id with the player, as the client's game list text.
    std::string GamesSharingSocialIds(const PlayerState& inPlayer) const;
    std::string FriendsProfiles(const PlayerState& inPlayer);

    Options _options;
    int _port = 0;
    ContentStore _content;
    GameRules _rules;

    mutable std::mutex _mutex;
    std::condition_variable _changed;
    bool _stopping = false;
    std::map<std::string, PlayerState> _players;
    std::optional<Pairs> _startData;
    std::string _startResult = "ok";
    std::optional<std::uint32_t> _seqReset;
    std::deque<Pairs> _tickKeys;
    std::map<std::string, Reply> _commandReplies;
    std::optional<std::int64_t> _now;
    std::optional<InterstitialReply> _interstitial;
    std::map<std::string, std::deque<Fault>> _faults;
    std::map<std::string, int> _releases;
    int _releaseAll = 0;
    std::vector<RequestRecord> _log;
    std::vector<AppliedSession> _sessions;
    std::set<std::string> _changedPlayers;

    std::unique_ptr<Front> _front;
    std::thread _thread;
    bool _listening = false;
};

}  // namespace standin
