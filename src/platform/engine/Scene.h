// Scenes: the sets of root objects loaded from assets/scenes/<build index>.json, plus the scene of
// objects that survive scene loads.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
public:
    Scene(int buildIndex, std::string name) : buildIndex_(buildIndex), name_(std::move(name)) {}
    int buildIndex() const { return buildIndex_; }
    const std::string& name() const { return name_; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

private:
    friend class Engine;
    friend class GameObject;
    friend class Transform;
    friend class SceneBuilder;
    int buildIndex_;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

// A scene load in progress. Its completion listeners run at the end of the frame in which the new
// scene was built, after the new objects' Awake and OnEnable and before their Start.
class AsyncOperation {
public:
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }
    // Why it failed ("cannot load scene 3: ..."); empty otherwise.
    const std::string& error() const { return error_; }
    float progress() const { return done_ ? 1.0f : 0.0f; }
    void OnCompleted(std::function<void()> listener) { completed_.push_back(std::move(listener)); }
    // Runs instead of the completion listeners when the scene cannot be read.
    void OnFailed(std::function<void()> listener) { failedListeners_.push_back(std::move(listener)); }

private:
    friend class Engine;
    int buildIndex_ = 0;
    bool done_ = false;
    bool failed_ = false;
    std::string error_;
    std::vector<std::function<void()>> completed_;
    std::vector<std::function<void()>> failedListeners_;
};

class SceneManager {
public:
    // Replaces every loaded scene (except the surviving objects) with scene `buildIndex` at the end
    // of this frame. A scene that cannot be read is an error in the log and the old scene stays.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    static Scene* GetActiveScene();
};

// Keeps the object's root alive across scene loads.
void DontDestroyOnLoad(GameObject* object);

}  // namespace engine
