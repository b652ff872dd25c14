// The camera: how the stage is projected onto the screen, and back from a screen point to a ray
// for taps. It looks along its transform's +Z (forward) with +Y up and +X to the right of the
// screen; only the transform's position and rotation count, never its scale.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"

namespace engine {

// Screen points are pixels of the engine's screen (InputState::screenSize) with the origin at the
// bottom left, the same space as pointer positions.
class Camera final : public Behaviour {
    PELLA_COMPONENT(Camera, Behaviour)

public:
    bool orthographic = false;
    // Half the height of the view in world units (orthographic).
    float orthographicSize = 5;
    // Vertical angle of the view in degrees (perspective).
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    // Marks the camera that main() prefers.
    bool isMain = false;

    // The first active, enabled camera marked isMain in the loaded scenes; otherwise the first
    // active, enabled camera; null when there is none.
    static Camera* main();

    // Width over height of the screen.
    float aspect() const;

    // From the near plane through the screen point, with a unit direction. An orthographic camera
    // gives parallel rays along its forward axis.
    Ray ScreenPointToRay(Vector2 screenPoint) const;
    // x and y in screen pixels; z is the depth in front of the camera along its forward axis.
    // Points behind a perspective camera come out mirrored with a negative z, so check z first.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // The inverse: the world point at screen (x, y) and depth z in front of the camera.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;

    // WorldToScreenPoint with the camera's placement and the screen's size read once, for the many
    // points of one frame: the same numbers, without walking the camera's parents at every point.
    // It holds while neither the camera nor the screen changes.
    struct ScreenProjection {
        Quaternion toCamera;
        Vector3 origin;
        bool orthographic = true;
        float halfHeight = 1;  // orthographic: of the view; perspective: at a depth of 1
        float aspect = 1;
        Vector2 screen{1, 1};
        Vector3 operator()(Vector3 world) const;
    };
    ScreenProjection screenProjection() const;

private:
    // Half the width and height of the view at a depth.
    Vector2 HalfExtentsAt(float depth) const;
    // Half the height of the view: orthographic, everywhere; perspective, at a depth of 1.
    float UnitHalfHeight() const;
};

}  // namespace engine
