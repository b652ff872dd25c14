// LevelStarter: what the scene loader needs from the level flow, which sits above the boot and
// implements it (the level manager of the gameplay scene).
#pragma once

class LevelStarter {
public:
    virtual void StartLevel(int num) = 0;

protected:
    ~LevelStarter() = default;
};
