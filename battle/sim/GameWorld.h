#pragma once
// Base of the lockstep world and of the 3D view: the world's frame number and
// its ships. The lockstep world adds one frame per remote step.
#include <cstdint>
#include <memory>
#include <vector>

class BaseObject;

class GameWorld {
public:
    GameWorld() = default;
    virtual ~GameWorld() = default;
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    int32_t GetFrame() const { return frame; }
    void AddFrame() { ++frame; }
    void SetFrame(int32_t f) { frame = f; }

    const std::vector<std::shared_ptr<BaseObject>>& GetShips() const { return ships; }

protected:
    int32_t frame = 0;
    // Shared: the simulation owns its ships, the view holds the same objects.
    std::vector<std::shared_ptr<BaseObject>> ships;
};
