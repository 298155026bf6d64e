/*
 * Runs a real server on a free-standing pair of temporary folders and talks to it over HTTP as the
 * client would. StartServer has to come first, because the requests read the port from _server.
 * StartData and Tick fill in their fields and go through Command, which adds the player and the
 * sequence numbers, and Post encodes and sends the result. The server's log lines are collected
 * under a mutex for the tests to read.
 */
#pragma once
// A stand-in server on 127.0.0.1 with a temporary content folder, and a small HTTP client.

#include "standin/Server.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace standin::test
{

// The process id keeps test processes running side by side apart, and the counter does so for
// folders within one process. Removing the folder first clears what an earlier process with the
// same id may have left.
inline std::filesystem::path FreshFolder(const std::string& inName)
{
    static std::atomic<int> counter{0};
    const auto folder =
        std::filesystem::temp_directory_path() /
        ("kelpo-standin-" + inName + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

inline void WriteFile(const std::filesystem::path& inPath, const std::string& inBytes)
{
    std::filesystem::create_directories(inPath.parent_path());
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // a server starts. Binary mode keeps them unchanged, and an existing file is replaced.
    std::ofstream(inPath, std::ios::binary) << inBytes;
}

// The JSON of one session as the client writes it.
inline std::string SessionJson(long inClientStart, long inStart, long inEnd, const std::string& inFood = "[]",
                               const std::string& inActions = "[]", const std::string& inFish = "")
{
    // The texts are put in as they are, without escaping. Food and actions have to be JSON arrays
    // already, and a test can pass bytes that JSON does not allow.
    return "{\"class PondSessionClass\":{\"clientStart\":" + std::to_string(inClientStart) +
           ",\"start\":" + std::to_string(inStart) + ",\"end\":" + std::to_string(inEnd) + ",\"food\":" + inFood +
           ",\"actions\":" + inActions + ",\"fish\":\"" + inFish +
           "\",\"countTowardsPortal\":true,\"aBoost\":0,\"sBoost\":0}}";
}

struct HttpAnswer
{
    bool ok = false;  // an answer arrived
    int status = 0;
    std::string body;
};

class StandinTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        _content = FreshFolder("content");
        _state = FreshFolder("state");
    }
    void TearDown() override
    {
        if (_server)
            _server->Stop();
        // The server goes here and not with the members, because _logMutex and _logged are
        // declared after it and would be destroyed first, while its log callback still uses them.
        _server.reset();
        std::error_code ec;
        // The error code keeps a failed removal from throwing out of the teardown.
        std::filesystem::remove_all(_content, ec);
        std::filesystem::remove_all(_state, ec);
    }

    Server& StartServer(Mode inMode = Mode::Scripted)
    {
        Options options;
        options.contentFolder = _content;
        options.stateFolder = _state;
        options.mode = inMode;
        options.log = [this](const std::string& inLine)
        {
            std::lock_guard lock(_logMutex);
            _logged.push_back(inLine);
        };
        // A second call destroys the previous server, so references from earlier calls must not be
        // used afterwards. The folders stay the same, which is how the tests restart on saved
        // records.
        _server = std::make_unique<Server>(options);
        _server->Start();
        return *_server;
    }

    std::unique_ptr<httplib::Client> Client(std::chrono::milliseconds inReadTimeout = std::chrono::seconds(3)) const
    {
        auto client = std::make_unique<httplib::Client>("127.0.0.1", _server->Port());
        client->set_connection_timeout(std::chrono::seconds(2));
        client->set_read_timeout(inReadTimeout);
        return client;
    }

    HttpAnswer Get(const std::string& inPathBelowRoot,
                   std::chrono::milliseconds inReadTimeout = std::chrono::seconds(3))
    {
        auto result = Client(inReadTimeout)->Get("/Kelpo/" + inPathBelowRoot);
        if (!result)
            return {};
        return {true, result->status, result->body};
    }

    HttpAnswer Post(const std::string& inCommand, const Pairs& inFields,
                    std::chrono::milliseconds inReadTimeout = std::chrono::seconds(3))
    {
        std::string body;
        // Keeps the order and the repeats of the pairs, which the tests for misplaced and doubled
        // fields rely on.
        for (const auto& [key, value] : inFields)
        {
            if (!body.empty())
                body += '&';
            body += UrlEncode(key) + "=" + UrlEncode(value);
        }
        auto result = Client(inReadTimeout)
                          ->Post(("/Kelpo/" + inCommand + ".php").c_str(), body, "application/x-www-form-urlencoded");
        if (!result)
            return {};
        return {true, result->status, result->body};
    }

    // A command with the player's fields and, when given, its sequence numbers.
    HttpAnswer Command(const std::string& inCommand, Pairs inOwn = {},
                       std::optional<std::uint32_t> inSeq = std::nullopt, const std::string& inUid = "device1")
    {
        Pairs fields{{"var1", inUid}, {"var2", "Android"}, {"var3", "0123abcd"}};
        // The command's own fields go between the player's and the sequence numbers, since the
        // server refuses a tick whose fields are out of order.
        fields.insert(fields.end(), inOwn.begin(), inOwn.end());
        if (inSeq)
        {
            fields.emplace_back("checkSeq", std::to_string(*inSeq));
            fields.emplace_back("seq", std::to_string(*inSeq));
        }
        return Post(inCommand, fields);
    }

    HttpAnswer StartData(std::uint32_t inSeq = 0, const std::string& inUid = "device1")
    {
        // The blank, | and ^ in var4 also put the form encoding to use.
        return Command("GetGameStartData", {{"var4", "desk|linux ^ en"}, {"clientVersion", "1.14.2"}, {"var5", "0"}},
                       inSeq, inUid);
    }

    HttpAnswer Tick(std::uint32_t inSeq, const std::string& inSessions, const std::string& inUid = "device1")
    {
        return Command("CommunicationsTick",
                       {{"var4", inSessions}, {"var5", "live"}, {"clientVersion", "1.14.2"}, {"ctc", "12345"}}, inSeq,
                       inUid);
    }

    // What the server logged of its refusals and failures.
    std::vector<std::string> Logged()
    {
        // Returns a copy made under the lock, so a test can read it while the server goes on
        // logging.
        std::lock_guard lock(_logMutex);
        return _logged;
    }

    std::filesystem::path _content;
    std::filesystem::path _state;
    std::unique_ptr<Server> _server;
    std::mutex _logMutex;
    std::vector<std::string> _logged;
};

}  // namespace standin::test
