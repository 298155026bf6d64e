#pragma once
// The player's koi in the pond, with the genetics record it plays.

#include <memory>

class GeneticsClass;

class PlayerFishClass
{
public:
    explicit PlayerFishClass(std::shared_ptr<GeneticsClass> inGenetics) : _genetics(std::move(inGenetics)) {}

    GeneticsClass* Genetics() const { return _genetics.get(); }

private:
    std::shared_ptr<GeneticsClass> _genetics;
};
