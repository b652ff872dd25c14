// One play of one level in a fresh engine, headless: the gameplay scene loaded and the level
// started through the scene loader exactly as the game does it, with the consent given and both
// tutorials done, so nothing but the level itself stands between the player and the stage. The
// checker inspects the built level through it and plays moves on it with the pointer, through
// the same stage camera, ray casts and event system a player's finger reaches.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "interaction/InventoryItemType.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

class Level;
class InventorySlot;

namespace engine {
class Button;
}

namespace levelcheck {

// Where a built object comes from: its file and its path in that file.
struct Location {
    std::string file;
    std::string path;
};

// A move a player can make on a settled stage.
struct Move {
    enum class Kind { Tap, Drag, SelectAndTap, PanRight, PanLeft };
    Kind kind = Kind::Tap;
    int object = -1;   // index into LevelSession::Objects()
    int slot = -1;     // inventory slot for Drag and SelectAndTap
    std::string text;  // "tap Bin", "drag 0 EndDoor", "select 0, tap EndDoor", "pan right"
};

// Installs into a fresh engine the systems the game needs (the program's composition root).
using WorldSetup = std::function<void(engine::Engine&)>;

class LevelSession {
public:
    // How a move (or the level's start) ended once the game had come to rest.
    enum class Outcome {
        Settled,  // input is back, nothing plays, nothing is pending
        Solved,   // the success panel is up
        Failed,   // the fail panel is up
        Stuck,    // still no input after the time limit
    };

    LevelSession(const std::filesystem::path& assets, int level, const WorldSetup& setup);
    ~LevelSession();
    LevelSession(const LevelSession&) = delete;
    LevelSession& operator=(const LevelSession&) = delete;

    engine::Engine& engine() { return *engine_; }
    // Null when the level could not be built (the errors say why).
    Level* level() const;
    const std::string& levelFile() const { return levelFile_; }
    // The objects of the level and of its environment pieces, parents first, inactive ones too.
    // Built the same way every time, so an index names the same object in every session.
    // An entry reads null once its object is gone.
    const std::vector<engine::Ref<engine::GameObject>>& Objects() const { return objects_; }
    Location Locate(const engine::GameObject& object) const;
    // Error lines the game logged since this session began, and the buttons the game offered
    // that a finger could not press (why, naming the button).
    std::vector<std::string> Errors() const;

    // Runs frames until the game is at rest, closing the new-item popup as a player would.
    Outcome Settle();
    Outcome startOutcome() const { return startOutcome_; }
    // The moves the player can make now: taps on what takes a tap, uses of held inventory items on
    // the stage items that have a drop scenario for them, and pans. Wrong drops change nothing and
    // are left out.
    std::vector<Move> Moves() const;
    // Plays the move and settles; Stuck when the move could not even be made.
    Outcome Play(const Move& move);

    // The state of play as text: what is active, what takes taps, what the inventory holds, the
    // screen in view. Equal texts are the same state of play.
    std::string Fingerprint() const;
    int currentView() const;
    // Paths (in their files) of the cutscenes that played since the last call.
    std::set<std::string> TakePlayedCutscenes();
    // Whether the collectable at Objects()[index] has been on the stage in any frame so far.
    bool WasShown(std::size_t index) const { return shownCollectables_.count(index) > 0; }

private:
    bool PointerStep(engine::Vector2 at, bool down);
    // Presses and releases at the button's centre, through the event system. Empty when that
    // clicked it, else why not, naming the button.
    std::string Press(engine::Button& button);
    bool OnScreen(engine::Vector2 point) const;
    void NoteCutscenes();
    bool AtRest() const;

    std::unique_ptr<engine::Engine> engine_;
    std::string levelFile_;
    std::vector<engine::Ref<engine::GameObject>> objects_;
    std::vector<engine::Ref<engine::GameObject>> roots_;  // the level, then its pieces
    std::vector<std::string> rootFiles_;
    std::size_t logStart_ = 0;
    Outcome startOutcome_ = Outcome::Settled;
    std::set<std::string> played_;
    std::set<std::size_t> shownCollectables_;
    // Noted while looking for moves too, hence mutable.
    mutable std::set<std::string> unreachable_;
    // Every item kind a drop scenario of the level asks for, once per scenario.
    std::multiset<InventoryItemType> spendable_;
};

}  // namespace levelcheck
