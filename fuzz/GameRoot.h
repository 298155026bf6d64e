#pragma once
// A game root on the headless engine with the data files of the content folder, made once per run
// for the harnesses whose parsers read the game's data (patterns, gem recipes, prices).

#include "engine/Harness.h"
#include "shell/GameClass.h"
#include "shell/ui/AlertManager.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace fuzz
{

inline JSONNode DataFile(const std::string& inName)
{
    std::ifstream in(std::string(KELPO_SOURCE_DIR) + "/content/" + inName, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return JSONNode::parse(text.str());
}

struct GameRoot
{
    engine::Harness harness;
    std::unique_ptr<GameClass> game;

    GameRoot()
    {
        harness.SetRealTime(100.0);
        Remake();
    }

    void Remake()
    {
        game.reset();
        game = std::make_unique<GameClass>();
        game->SetPondData(DataFile("PondData.json"));
        game->SetGemsData(DataFile("GemsData.json"));
        game->SetItemData(DataFile("ItemData.json"));
        game->SetGameServicesData(DataFile("GameServicesData.json"));
    }

    // What one input left behind (log, alerts, reported errors) would otherwise grow over a whole run.
    void NextInput()
    {
        harness.log().Clear();
        AlertManager::DestroyAll();
        if (game->ReportedErrors().size() >= GameClass::REPORTED_ERRORS_LIMIT)
            Remake();
    }
};

inline GameRoot& Root()
{
    static GameRoot* root = new GameRoot();  // never destroyed: the run ends by exit
    return *root;
}

}  // namespace fuzz
