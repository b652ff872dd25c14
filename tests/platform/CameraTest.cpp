/*
 * Turns screen points into world points and rays and back again, and checks which camera is picked
 * as the main one and that the camera components can be set from data. MakeCamera turns a Lens
 * into a camera on a fresh GameObject, and the geometry tests compare that camera's answers with
 * positions worked by hand or with its own inverse. The fixture's Engine supplies the screen size
 * and the objects, so it has to exist before MakeCamera is called. The field test works through
 * the type registry instead: it looks a type up by name, reads JSON into a component and writes it
 * back.
 */
#include <gtest/gtest.h>

#include <string>

#include "VectorMatchers.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/detail/JsonFile.h"
#include "platform/engine/detail/JsonWriter.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/ImpulseSource.h"
#include "platform/render/VirtualCamera.h"

namespace engine {

namespace {

// The projection decides how size is read: half the view's height in world units when
// orthographic, the full vertical angle in degrees otherwise.
struct Lens {
    const char* name;
    bool orthographic;
    float size;  // orthographic size or field of view
    Vector3 position, euler;
};

// The object is given no parent, so the local angles are also its world rotation. The returned
// reference belongs to that object and dies with it.
Camera& MakeCamera(const Lens& lens) {
    GameObject* o = GameObject::Create(lens.name);
    o->transform().SetPosition(lens.position);
    o->transform().SetLocalEulerAngles(lens.euler);
    auto* camera = o->AddComponent<Camera>();
    camera->orthographic = lens.orthographic;
    if (lens.orthographic)
        camera->orthographicSize = lens.size;
    else
        camera->fieldOfView = lens.size;
    return *camera;
}

// Googletest builds a new fixture for each test, so a camera left over from one test cannot become
// the answer of Camera::main() in the next.
class Cameras : public ::testing::Test {
protected:
    Engine engine{{}};
};

// The default screen is 1080 x 2340, so half the view's width is its half height x 1080 / 2340.
constexpr float kAspect = 1080.0f / 2340.0f;

// Worked by hand. A quarter turn about y looks along +x, and the screen's right is then -z.
TEST_F(Cameras, ScreenAndWorldPointsRoundTripThroughCentreAndCorners) {
    const Lens ortho{"ortho", true, 5, {0, 0, 0}, {0, 0, 0}};
    const Lens wide{"wide", false, 90, {1, 2, 3}, {0, 0, 0}};
    const Lens turned{"turned", true, 2, {0, 0, 0}, {0, 90, 0}};
    const Lens tilted{"tilted", false, 60, {-3, 4, 1}, {20, -35, 10}};
    struct {
        // A reference, so the lenses above must be named locals that outlive the table.
        const Lens& lens;
        Vector2 screen;
        float depth;
        Vector3 world;
        // False for the tilted lens, whose world positions are left empty. Those rows test the
        // round trip and the ray alone.
        bool handWorked;
    } cases[] = {
        {ortho, {540, 1170}, 10, {0, 0, 10}, true},
        {ortho, {0, 0}, 10, {-5 * kAspect, -5, 10}, true},
        {ortho, {1080, 2340}, 10, {5 * kAspect, 5, 10}, true},
        {ortho, {0, 2340}, 1, {-5 * kAspect, 5, 1}, true},
        {ortho, {1080, 0}, 1, {5 * kAspect, -5, 1}, true},
        {wide, {540, 1170}, 10, {1, 2, 13}, true},
        {wide, {1080, 2340}, 10, {1 + 10 * kAspect, 12, 13}, true},
        {wide, {0, 0}, 10, {1 - 10 * kAspect, -8, 13}, true},
        {wide, {0, 2340}, 2, {1 - 2 * kAspect, 4, 5}, true},
        {turned, {540, 1170}, 4, {4, 0, 0}, true},
        {turned, {1080, 2340}, 4, {4, 2, -2 * kAspect}, true},
        {turned, {0, 0}, 4, {4, -2, 2 * kAspect}, true},
        {tilted, {540, 1170}, 7, {}, false},
        {tilted, {0, 0}, 7, {}, false},
        {tilted, {1080, 2340}, 7, {}, false},
        {tilted, {270, 2000}, 3, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lens.name) + " at (" + std::to_string(c.screen.x) + ", " +
                     std::to_string(c.screen.y) + ")");
        Camera& camera = MakeCamera(c.lens);
        // Screen points are in pixels from the bottom left, and z is the distance along the view
        // axis in world units. For the wide lens at (1080, 2340) and depth 10, half the height is
        // 10 x tan 45 = 10, so the point is y = 2 + 10 = 12 and z = 3 + 10 = 13.
        Vector3 world = camera.ScreenToWorldPoint({c.screen.x, c.screen.y, c.depth});
        if (c.handWorked) {
            EXPECT_TRUE(Near(world, c.world));
        }
        // The inverse must return the depth as well as the pixel, which also catches errors in the
        // rows without a hand-worked position.
        EXPECT_TRUE(Near(camera.WorldToScreenPoint(world), {c.screen.x, c.screen.y, c.depth}));

        Ray ray = camera.ScreenPointToRay(c.screen);
        EXPECT_NEAR(ray.direction.Magnitude(), 1, 1e-5f);
        // The direction has length 1, so this dot product is the distance along the ray to the
        // point nearest to world. GetPoint(along) equals world only if the ray really passes
        // through it.
        float along = Vector3::Dot(world - ray.origin, ray.direction);
        EXPECT_GT(along, 0);
        // Rays start on the near plane, not at the camera's position.
        EXPECT_NEAR(camera.WorldToScreenPoint(ray.origin).z, camera.nearClipPlane, 1e-4f);
        EXPECT_TRUE(Near(ray.GetPoint(along), world));
        // Orthographic rays all run parallel to the camera's forward axis; perspective rays spread
        // out, so the check would fail for them away from the centre.
        if (c.lens.orthographic) {
            EXPECT_TRUE(Near(ray.direction, camera.transform().rotation() * Vector3{0, 0, 1}));
        }
        DestroyImmediate(&camera.gameObject());
    }
}

// The near plane moves the ray's origin from z = -10 to -10 + 0.3 = -9.7, leaving 9.7 units to the
// object at z = 0. The depth from WorldToScreenPoint is still 10, because it is measured from the
// camera and not from the near plane.
TEST_F(Cameras, TapAtTheScreenCentreGoesStraightToTheObjectInFrontOfAnOrthographicCamera) {
    Camera& camera = MakeCamera({"stage", true, 5, {3, 1.5f, -10}, {0, 0, 0}});
    camera.nearClipPlane = 0.3f;
    const Vector3 object{3, 1.5f, 0};

    Ray ray = camera.ScreenPointToRay({540, 1170});
    EXPECT_TRUE(Near(ray.origin, {3, 1.5f, -9.7f}));
    EXPECT_TRUE(Near(ray.direction, {0, 0, 1}));
    EXPECT_TRUE(Near(ray.GetPoint(9.7f), object));
    EXPECT_TRUE(Near(camera.WorldToScreenPoint(object), {540, 1170, 10}));

    // A square screen makes the half width equal to the half height: the right edge is 5 units out.
    engine.input().SetScreenSize({800, 800});
    // The camera was made before the screen changed, so the size has to be looked up at the time
    // of the call. The edge is at x = 3 + 5 = 8, and pixel 400 of 800 is the middle, which keeps y
    // at 1.5.
    Ray edge = camera.ScreenPointToRay({800, 400});
    EXPECT_TRUE(Near(edge.origin, {8, 1.5f, -9.7f}));
    EXPECT_TRUE(Near(edge.direction, {0, 0, 1}));
}

// The order of creation matters: plain comes first, so taking the first camera would fail, and
// disabledMain comes before marked, so taking the first one marked main without looking at its
// enabled state would fail too.
TEST_F(Cameras, MainPrefersTheEnabledCameraMarkedMainAndFallsBackToTheFirstActiveOne) {
    Camera& plain = MakeCamera({"plain", true, 5, {}, {}});
    Camera& disabledMain = MakeCamera({"disabledMain", true, 5, {}, {}});
    disabledMain.isMain = true;
    disabledMain.SetEnabled(false);
    Camera& marked = MakeCamera({"marked", true, 5, {}, {}});
    marked.isMain = true;

    EXPECT_EQ(Camera::main(), &marked);
    // This switches off the whole object, while the steps around it disable just the component.
    // Both must take a camera out of the choice.
    marked.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), &plain);
    plain.SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

// Scenes configure these components through their reflected fields; every field must read and
// write back under its own name (distinct values catch two names bound to one member).
TEST_F(Cameras, SceneFilesSetEveryFieldOfTheCameraComponents) {
    // The numbers are exactly representable as floats, so the comparison after writing back can be
    // exact.
    const std::pair<const char*, Json> cases[] = {
        {"Camera", Json::parse(R"({"enabled": false, "orthographic": true, "orthographicSize": 4.5,
                                   "fieldOfView": 40, "nearClipPlane": 0.25, "farClipPlane": 80,
                                   "backgroundColor": [0.25, 0.5, 0.75, 1], "isMain": true})")},
        {"VirtualCamera", Json::parse(R"({"priority": 7, "orthographicSize": 3.5, "fieldOfView": 50})")},
        {"CameraBrain", Json::parse(R"({"enabled": false})")},
        {"ImpulseSource", Json::parse(R"({"defaultVelocity": [0.5, -2, 0.25], "amplitude": 0.75,
                                          "frequency": 12, "duration": 0.625, "decay": 2})")},
    };
    for (const auto& [typeName, fields] : cases) {
        SCOPED_TRACE(typeName);
        const TypeInfo* type = TypeRegistry::Get().Find(typeName);
        ASSERT_NE(type, nullptr);
        Component* component = GameObject::Create(typeName)->AddComponent(*type);
        PlainReadContext ctx;
        for (const auto& [name, value] : fields.items()) {
            const FieldInfo<Component>* field = type->FindField(name);
            ASSERT_NE(field, nullptr) << name;
            EXPECT_TRUE(field->read(*component, DocumentFromJson(value).root(), ctx)) << name << ": " << ctx.error();
        }
        // A second loop, run after all the reads: if two names shared a member, the later read
        // would have overwritten the earlier value. Checking straight after each read would miss
        // that.
        for (const auto& [name, value] : fields.items())
            EXPECT_EQ(FieldJson(*type->FindField(name), *component), value) << name;
    }
    EXPECT_NE(TypeRegistry::Get().Find("ImpulseSource")->FindOperation("GenerateImpulse"), nullptr);
    EXPECT_NE(TypeRegistry::Get().Find("ImpulseSource")->FindOperation("GenerateImpulseWithForce"), nullptr);
}

}  // namespace
}  // namespace engine
