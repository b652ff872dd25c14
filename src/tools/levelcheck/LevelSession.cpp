#include "tools/levelcheck/LevelSession.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <sstream>

#include "core/GameManager.h"
#include "core/UtilityClass.h"
#include "interaction/Collectable.h"
#include "interaction/IInteractable.h"
#include "interaction/InputManager.h"
#include "interaction/InteractableItem.h"
#include "interaction/InventoryManager.h"
#include "interaction/InventorySlot.h"
#include "interaction/NewItemPanel.h"
#include "interaction/StageGestures.h"
#include "level/Level.h"
#include "level/LevelManager.h"
#include "level/References.h"
#include "level/ScreenManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/PrefStore.h"
#include "platform/engine/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/timeline/PlayableDirector.h"
#include "platform/ui/Button.h"
#include "platform/ui/ShownOnScreen.h"
#include "ui/UIManager.h"

namespace levelcheck {

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vector2;

// Thirty frames a second: cutscene signals fire once however large a step is, tweens are
// functions of time, so a coarser step plays the same level in half the frames.
constexpr double kStep = 1.0 / 30.0;
// Longer than any cutscene, pan or popup of a level: past this the stage is locked for good.
constexpr double kRestLimitSeconds = 40;

// Lists the parent before its children, and inactive objects too, because they may be shown later
// in play.
void Collect(GameObject& go, std::vector<Ref<GameObject>>& out) {
    out.emplace_back(&go);
    for (const auto& child : go.children()) Collect(*child, out);
}

bool Active(const Ref<GameObject>& go) { return go && go->activeInHierarchy(); }

// What the game offers: the button is there and takes clicks. Whether a finger can reach it is
// asked separately, so that a button offered but out of reach is reported.
bool Offered(const Ref<engine::Button>& button) {
    return button && button->gameObject().activeInHierarchy() && button->enabled() && button->interactable;
}

}  // namespace

// The order of steps matters. logStart_ is taken first so that errors from the build fall after
// it, the roots must be known before Collect, and objects_ must be filled before Settle, which
// watches it.
LevelSession::LevelSession(const std::filesystem::path& assets, int levelNumber, const WorldSetup& setup) {
    logStart_ = engine::LogSinks::Get().Captured().size();
    engine::EngineOptions options;
    options.assetsDir = assets;
    // Neither the speed of the machine nor the day of the run affects play: a frame advances by
    // kStep, and the wall clock starts at a fixed moment.
    options.frameClock = std::make_unique<engine::FixedStepClock>(kStep);
    options.wallClock = std::make_unique<engine::ManualWallClock>(
        std::chrono::sys_days{std::chrono::year{2026} / 12 / 23} + std::chrono::hours{10}, std::chrono::minutes{0});
    engine_ = std::make_unique<engine::Engine>(std::move(options));
    if (setup) setup(*engine_);
    engine::PrefStore& prefs = engine_->prefs();
    // Written after setup has run, so these values win over anything it stored under the same
    // keys.
    prefs.SetInt("Is_gdpr_consent_Set", 1);
    prefs.SetInt("isFirstLaunch", 0);
    prefs.SetInt("Tutorial1Completed", 1);
    prefs.SetInt("Tutorial2Completed", 1);
    prefs.SetInt("levelIndex", levelNumber);

    UtilityClass::SceneLoader(1, levelNumber);
    // The scene and the level are built at the end of this frame; they start in the next.
    engine_->RunFrame();
    engine_->RunFrame();

    levelFile_ = "assets/Levels/" + std::to_string(levelNumber) + ".json";
    Level* built = level();
    // Without a level there is nothing to list or settle, but Errors can still be asked for the
    // cause.
    if (!built) {
        startOutcome_ = Outcome::Stuck;
        return;
    }
    roots_.emplace_back(&built->gameObject());
    rootFiles_.push_back(levelFile_);
    // Pairs each listed type with the object built for it, so that Locate can name the piece's
    // file. roots_ and rootFiles_ grow together and share their index.
    for (EnvironmentType type : built->environments) {
        References* refs = References::RegisteredInstance();
        GameObject* parent = refs ? refs->environmentParent.Get() : nullptr;
        if (!parent) break;
        const char* name = engine::EnumName(type);
        // Pieces are built in order under the parent; their roots keep the file's root name.
        for (const auto& child : parent->children())
            if (name && child->name() == name &&
                std::none_of(roots_.begin(), roots_.end(), [&](const auto& r) { return r.Get() == child.get(); })) {
                // Roots already taken are passed over: if the level lists a type twice, the second
                // turn finds the first child in roots_ and takes the next one of that name.
                roots_.emplace_back(child.get());
                rootFiles_.push_back(std::string("assets/Environment/") + name + ".json");
                break;
            }
    }
    for (const auto& root : roots_) Collect(*root, objects_);
    for (const auto& ref : objects_)
        if (auto* item = ref->GetComponent<InteractableItem>())
            for (const ItemDropScenarios& scenario : item->itemDropScenarios)
                spendable_.insert(scenario.requiredItemType);
    startOutcome_ = Settle();
    // Drops the cutscenes that ran by themselves at the start, so the next call reports what the
    // moves since then set off.
    TakePlayedCutscenes();
}

// Takes the engine down while the session's other members still exist, whatever the order of their
// declaration.
LevelSession::~LevelSession() { engine_.reset(); }

Level* LevelSession::level() const {
    LevelManager* manager = LevelManager::Instance();
    return manager ? manager->currentLevel.Get() : nullptr;
}

// Climbs from the object to a known root and builds the path from its end: Handle, Door/Handle,
// Room/Door/Handle. An object under none of the roots gets the level's file and its full path.
Location LevelSession::Locate(const GameObject& object) const {
    for (std::size_t i = 0; i < roots_.size(); ++i) {
        const GameObject* root = roots_[i].Get();
        if (!root) continue;
        std::string path;
        for (const GameObject* o = &object; o; o = o->parent()) {
            path = path.empty() ? o->name() : o->name() + "/" + path;
            if (o == root) return {rootFiles_[i], path};
        }
    }
    return {levelFile_, object.Path()};
}

std::vector<std::string> LevelSession::Errors() const {
    std::vector<std::string> out;
    const auto& lines = engine::LogSinks::Get().Captured();
    for (std::size_t i = logStart_; i < lines.size(); ++i)
        if (lines[i].level == engine::LogLevel::Error) out.push_back(lines[i].text);
    out.insert(out.end(), unreachable_.begin(), unreachable_.end());
    return out;
}

std::string LevelSession::Press(engine::Button& button) {
    auto at = ButtonPressPoint(button);
    if (!at) return at.error();
    bool clicked = false;
    engine::Connection heard = button.onClick().Connect([&clicked] { clicked = true; });
    TapGesture([this](Vector2 p, bool down) { return PointerStep(p, down); }, at.value());
    return clicked ? std::string()
                   : "\"" + button.gameObject().name() + "\" was pressed, but the release did not click it";
}

// Called around each frame, as a short cutscene may start and end within a single move.
// shownCollectables_ keeps indexes into objects_, and this method does not remove one when its
// object is hidden again.
void LevelSession::NoteCutscenes() {
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        GameObject* go = objects_[i].Get();
        if (!go) continue;
        if (auto* director = go->GetComponent<engine::PlayableDirector>())
            if (director->state() == engine::PlayState::Playing) played_.insert(Locate(*go).path);
        if (go->activeInHierarchy() && go->GetComponent<Collectable>()) shownCollectables_.insert(i);
    }
}

// Leaves an empty set behind, so a second call with no play in between returns nothing.
std::set<std::string> LevelSession::TakePlayedCutscenes() { return std::exchange(played_, {}); }

// Input being allowed is not enough: a cutscene may play on after giving it back, or an item may
// still wait for its delayed EnableDependentInteraction. Moves listed at such a moment would rest
// on a passing state.
bool LevelSession::AtRest() const {
    InputManager* input = InputManager::RegisteredInstance();
    if (!input || !input->IsInteractionAllowed || UIManager::IsUIOpen()) return false;
    for (const auto& ref : objects_) {
        GameObject* go = ref.Get();
        if (!go) continue;
        if (auto* director = go->GetComponent<engine::PlayableDirector>()) {
            // A held end keeps playing; it changes nothing more.
            bool holding = director->extrapolationMode() == engine::DirectorWrapMode::Hold &&
                           director->time() >= director->duration();
            // A 5 s timeline on Hold still says Playing at 5 s. Without the exception, Settle
            // would wait for its limit and return Stuck.
            if (director->state() == engine::PlayState::Playing && !holding) return false;
        }
        if (auto* item = go->GetComponent<InteractableItem>())
            if (item->IsInvoking("EnableDependentInteraction")) return false;
    }
    return true;
}

LevelSession::Outcome LevelSession::Settle() {
    const double until = engine_->time().unscaledTime + kRestLimitSeconds;
    bool closing = false;
    // Why the popup's close button could not be pressed the last time it was tried; it is tried
    // again every frame (the popup may still be opening), and reported only if it never works.
    std::string closeFault;
    bool endUnseen = false;  // a success or fail panel is active but does not show
    while (engine_->time().unscaledTime < until) {
        NoteCutscenes();
        endUnseen = false;
        if (UIManager* ui = UIManager::RegisteredInstance()) {
            // The level has ended when the player can see that it has.
            if (Active(ui->SuccessPanel) && engine::ShowsOnScreen(*ui->SuccessPanel)) return Outcome::Solved;
            if (Active(ui->FailPanel) && engine::ShowsOnScreen(*ui->FailPanel)) return Outcome::Failed;
            endUnseen = Active(ui->SuccessPanel) || Active(ui->FailPanel);
        }
        InventoryManager* inventory = InventoryManager::RegisteredInstance();
        NewItemPanel* popup = inventory ? inventory->newItemPanel.Get() : nullptr;
        if (popup && popup->gameObject().activeInHierarchy()) {
            // The player reads the popup and closes it, once, with a finger on its close button.
            if (!closing && Offered(popup->closeBtn)) {
                closeFault = Press(*popup->closeBtn);
                closing = closeFault.empty();
                if (closing) continue;  // the press ran its frames
            }
        } else {
            closing = false;
            closeFault.clear();
            if (!endUnseen && AtRest()) return Outcome::Settled;
        }
        engine_->RunFrame();
    }
    if (!closeFault.empty()) unreachable_.insert("the new-item popup's close button cannot be pressed: " + closeFault);
    if (endUnseen) {
        UIManager* ui = UIManager::RegisteredInstance();
        const Ref<GameObject>& panel = Active(ui->SuccessPanel) ? ui->SuccessPanel : ui->FailPanel;
        unreachable_.insert("the level ended but '" + panel->Path() +
                            "' never shows on the screen: it is active, but has no size, lies off the "
                            "screen or draws no picture");
    }
    return Outcome::Stuck;
}

// Runs one frame per pointer sample, so that a press and the release after it reach the game in
// separate frames.
bool LevelSession::PointerStep(Vector2 at, bool down) {
    engine_->input().Feed(at, down);
    engine_->RunFrame();
    NoteCutscenes();
    return true;
}

// The lower edges belong to the screen, the upper ones do not: at a width of 100, x = 0 is inside
// and x = 100 outside.
bool LevelSession::OnScreen(Vector2 p) const {
    const Vector2 size = engine_->input().screenSize();
    return p.x >= 0 && p.y >= 0 && p.x < size.x && p.y < size.y;
}

std::vector<Move> LevelSession::Moves() const {
    std::vector<Move> moves;
    GameManager* game = GameManager::RegisteredInstance();
    const engine::LayerMask mask = game && game->gameData ? game->gameData->interactableLayer : engine::LayerMask();
    InventoryManager* inventory = InventoryManager::RegisteredInstance();
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        GameObject* go = objects_[i].Get();
        if (!go || !go->activeInHierarchy() || !mask.Contains(go->layer())) continue;
        auto* collider = go->GetComponent<engine::BoxCollider>();
        if (!collider || !collider->enabled()) continue;
        auto at = ColliderScreenPoint(*go);
        if (!at || !OnScreen(at.value())) continue;
        const int index = static_cast<int>(i);
        for (IInteractable* interactable : go->GetComponents<IInteractable>()) {
            if (!interactable->CanInteract()) continue;
            moves.push_back({Move::Kind::Tap, index, -1, "tap " + go->name()});
            break;
        }
        auto* item = go->GetComponent<InteractableItem>();
        if (!item || !inventory) continue;
        std::set<InventoryItemType> tried;
        for (std::size_t s = 0; s < inventory->Slots.size(); ++s) {
            InventorySlot* slot = inventory->Slots[s].Get();
            if (!slot || slot->inventoryItemType == InventoryItemType::None) continue;
            const InventoryItemType kind = slot->inventoryItemType;
            if (!tried.insert(kind).second) continue;  // the same kind in another slot plays the same
            bool wanted = std::any_of(item->itemDropScenarios.begin(), item->itemDropScenarios.end(),
                                      [&](const ItemDropScenarios& d) { return d.requiredItemType == kind; });
            if (!wanted) continue;
            const int slotIndex = static_cast<int>(s);
            // A drag is refused by an item that takes no taps; a selected slot and a tap is not.
            if (item->canInteract)
                moves.push_back({Move::Kind::Drag, index, slotIndex, "drag " + std::to_string(s) + " " + go->name()});
            else
                moves.push_back({Move::Kind::SelectAndTap, index, slotIndex,
                                 "select slot " + std::to_string(s) + ", tap " + go->name()});
        }
    }
    if (ScreenManager* screens = ScreenManager::RegisteredInstance()) {
        // A pan arrow the game offers but a finger cannot reach is reported, not played.
        auto pan = [&](const Ref<engine::Button>& arrow, Move::Kind kind, const char* text) {
            if (!Offered(arrow)) return;
            if (auto at = ButtonPressPoint(*arrow))
                moves.push_back({kind, -1, -1, text});
            else
                unreachable_.insert("the pan button cannot be pressed: " + at.error());
        };
        pan(screens->rightBtn, Move::Kind::PanRight, "pan right");
        pan(screens->leftBtn, Move::Kind::PanLeft, "pan left");
    }
    return moves;
}

LevelSession::Outcome LevelSession::Play(const Move& move) {
    auto step = [this](Vector2 at, bool down) { return PointerStep(at, down); };
    GameObject* target = move.object >= 0 && static_cast<std::size_t>(move.object) < objects_.size()
                             ? objects_[static_cast<std::size_t>(move.object)].Get()
                             : nullptr;
    switch (move.kind) {
        case Move::Kind::Tap: {
            auto at = target ? ColliderScreenPoint(*target) : engine::Result<Vector2>(engine::Error{"gone"});
            if (!at) return Outcome::Stuck;
            TapGesture(step, at.value());
            break;
        }
        case Move::Kind::Drag:
        case Move::Kind::SelectAndTap: {
            auto from = SlotPictureScreenPoint(move.slot);
            auto to = target ? ColliderScreenPoint(*target) : engine::Result<Vector2>(engine::Error{"gone"});
            if (!from || !to) return Outcome::Stuck;
            if (move.kind == Move::Kind::Drag) {
                DragGesture(step, from.value(), to.value());
            } else {
                // Over the picture selects the slot; the tap on the stage item then uses it.
                PointerStep(from.value(), false);
                TapGesture(step, to.value());
            }
            break;
        }
        case Move::Kind::PanRight:
        case Move::Kind::PanLeft: {
            ScreenManager* screens = ScreenManager::RegisteredInstance();
            const Ref<engine::Button>& button =
                move.kind == Move::Kind::PanRight ? screens->rightBtn : screens->leftBtn;
            if (!Offered(button)) return Outcome::Stuck;
            if (std::string fault = Press(*button); !fault.empty()) {
                unreachable_.insert("the pan button cannot be pressed: " + fault);
                return Outcome::Stuck;
            }
            break;
        }
    }
    return Settle();
}

int LevelSession::currentView() const {
    ScreenManager* screens = ScreenManager::RegisteredInstance();
    return screens ? screens->currentView : 0;
}

// Builds a text that is equal for states that should play the same. Objects are told apart by
// their place in objects_, so no names are needed.
std::string LevelSession::Fingerprint() const {
    std::ostringstream out;
    for (const auto& ref : objects_) {
        GameObject* go = ref.Get();
        if (!go) {
            // A gone object keeps its place as a dash, or the entries after it would shift and be
            // taken for others.
            out << "-|";
            continue;
        }
        out << (go->activeSelf() ? '1' : '0');
        for (const auto& c : go->components()) {
            if (auto* b = dynamic_cast<engine::Behaviour*>(c.get())) out << (b->enabled() ? 'e' : 'd');
            if (auto* item = dynamic_cast<InteractableItem*>(c.get())) out << (item->canInteract ? 'i' : 'n');
        }
        // A collider that moves can leave the view or pass behind another.
        if (go->GetComponent<engine::BoxCollider>()) {
            engine::Vector3 p = go->transform().position();
            // Rounding to twentieths of a unit keeps tiny differences from making new states: 1.23
            // and 1.24 both give 25, while 1.30 gives 26.
            out << '@' << std::lround(p.x * 20) << ',' << std::lround(p.y * 20) << ',' << std::lround(p.z * 20);
        }
        out << '|';
    }
    if (InventoryManager* inventory = InventoryManager::RegisteredInstance()) {
        out << "slots";
        // Slots are written in order, with -1 for a missing one, so the same kinds in other slots
        // make a different state.
        for (const auto& slot : inventory->Slots) out << ' ' << (slot ? static_cast<int>(slot->inventoryItemType) : -1);
        // Held kinds count up to the number of scenarios that could spend them: one no scenario
        // asks for changes nothing, however many a cutscene hands out (a locked door that grants
        // one on every tap would otherwise make every tap a new state).
        std::map<InventoryItemType, std::size_t> held;
        // If spendable_ counts 2 for a kind, three held ones are written as 2. The map sorts by
        // kind, so the order in which they were received does not show.
        for (InventoryItemType kind : inventory->userNonInteractableInventory)
            if (held[kind] < spendable_.count(kind)) ++held[kind];
        out << " held";
        for (const auto& [kind, count] : held) out << ' ' << static_cast<int>(kind) << 'x' << count;
    }
    out << " view " << currentView();
    return out.str();
}

}  // namespace levelcheck
