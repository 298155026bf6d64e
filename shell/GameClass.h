#pragma once
// The game's root object: one instance for the whole run, reached as GameClass::Obj. It owns the
// player's state, holds the four data files as JSON trees and the server time of the last game
// start data, and is the one error handler of every subsystem.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "state/RecordText.h"

class GameDataClass;
class PondClass;
class ServerInterfaceClass;
class URLVariables;

class GameClass
{
public:
    struct ReportedError
    {
        std::string message;
        bool silent;
    };

    static inline GameClass* Obj = nullptr;

    static const std::array<std::string, 5> BoundarySounds;
    static const std::array<std::string, 6> CraftingSounds;

    GameClass();
    ~GameClass();
    GameClass(const GameClass&) = delete;
    GameClass& operator=(const GameClass&) = delete;

    // Logs the message on the game-error channel and keeps it; a loud error resets the game behind
    // an error alert. Nothing happens while there is no game root. Callers go on after the call.
    static void HandleError(const std::string& inMessage, bool inSilent);
    // Every report since the root was made, oldest first.
    const std::vector<ReportedError>& ReportedErrors() const { return _reportedErrors; }

    // Pond paused, ticking paused, the player's state cleared (profile and friends kept).
    static void PrepareForGameReset();

    GameDataClass* GameData() const { return _gameData.get(); }

    // The parsed data files; none until start-up has stored them.
    const JSONNode* PondData() const { return _pondData ? &*_pondData : nullptr; }
    const JSONNode* GemsData() const { return _gemsData ? &*_gemsData : nullptr; }
    const JSONNode* ItemData() const { return _itemData ? &*_itemData : nullptr; }
    const JSONNode* GameServicesData() const { return _gameServicesData ? &*_gameServicesData : nullptr; }
    // Where start-up puts each data file once it has been downloaded and parsed.
    void SetPondData(JSONNode inData);
    void SetGemsData(JSONNode inData) { _gemsData = std::move(inData); }
    void SetItemData(JSONNode inData);
    void SetGameServicesData(JSONNode inData) { _gameServicesData = std::move(inData); }
    // The "price" of the last "SLT" row of the item data, split at ","; none before the item data.
    const std::vector<std::string>* SlotPriceList() const { return _slotPriceList ? &*_slotPriceList : nullptr; }
    // ItemData "pearls_18_27": rows of alternative pearl-shop products.
    const JSONNode* GetItemDataPearls() const;

    // The game start data reply: its time origin and server time "t"; the reply waits in the
    // player's state as pending data until the start gate loads it.
    void ProcessGameStartData(const URLVariables& inData);
    float ElapsedTimeInSecondsSinceGameStart() const;
    int32_t ServerTimeAtGameStart() const { return _serverTimeAtGameStart; }
    int32_t ServerTimeNow() const;
    int32_t GetGameStartTime() const { return _gameStartTime; }

    void AnalyticsTrackFTUE(const std::string& inAction, float inValue);
    void UpdateLocalNotifications();
    int32_t LocalNotificationUpdates() const { return _localNotificationUpdates; }

    // The communications tick runs the queued sessions to the server; until the tick is in place
    // a request only counts.
    void CommunicationsTickHandler();
    int32_t CommunicationsTicksRequested() const { return _communicationsTicksRequested; }
    void CommunicationsPauseTicking();
    void CommunicationsResumeTicking();
    bool CommunicationsTickEnabled() const { return _communicationsTickEnabled; }

    // ---- Game-server client ----
    // The one server client, made with the root; it reports through HandleError.
    ServerInterfaceClass* ServerPhp() const { return _serverPhp.get(); }
    // The network reachability of the last once-a-second check, which the connection state reads.
    bool InternetReachable() const { return _internetReachable; }
    void InternetReachable(bool inValue) { _internetReachable = inValue; }
    // The pond the root took over at the game start; until then only the start data leaves the queue.
    bool IsPondCreated() const { return _screenPond != nullptr; }
    void ScreenPond(PondClass* inPond) { _screenPond = inPond; }
    // Error reports sent since the last start or refresh (at most 10 go out).
    int32_t LiveReportErrorCount() const { return _liveReportErrorCount; }
    void ResetLiveReportErrorCount() { _liveReportErrorCount = 0; }
    // The server ordered a reset: the game is reset behind an information alert.
    static void ServerResettingClient();
    // The server refuses this client's version: a stop alert and the pond paused.
    void ShowClientNeedsToBeUpdated();

private:
    std::unique_ptr<ServerInterfaceClass> _serverPhp;
    bool _internetReachable = false;
    PondClass* _screenPond = nullptr;
    int32_t _liveReportErrorCount = 0;

    std::vector<ReportedError> _reportedErrors;
    std::unique_ptr<GameDataClass> _gameData;
    std::optional<JSONNode> _pondData;
    std::optional<JSONNode> _gemsData;
    std::optional<JSONNode> _itemData;
    std::optional<JSONNode> _gameServicesData;
    std::optional<std::vector<std::string>> _slotPriceList;
    int32_t _serverTimeAtGameStart = 0;
    double _realTimeAtStartup = 0.0;
    int32_t _gameStartTime = -1;
    bool _isNewUser = false;
    bool _communicationsTickEnabled = false;
    int32_t _communicationsTicksRequested = 0;
    int32_t _localNotificationUpdates = 0;
};
