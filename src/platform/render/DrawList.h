// The draw list: everything one frame shows, as plain data a backend turns into pixels (a window's
// renderer, an offscreen picture), back to front. Building it needs no backend, so what the screen
// shows can be checked without one.
//
// Positions are engine screen pixels (InputState::screenSize) with the origin at the bottom left,
// the same space as pointer positions. Texture coordinates run 0..1 across a sprite's picture
// with v = 0 at the picture's top row, as pictures are stored.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/SharedList.h"
#include "platform/ui/Text.h"

namespace engine {

struct DrawVertex {
    Vector2 position;
    Color color;
    Vector2 uv;
    friend bool operator==(const DrawVertex&, const DrawVertex&) = default;
};

// Triangles, textured by a sprite or filled with their vertex colours when `sprite` is empty.
struct DrawMesh {
    std::string sprite;
    SharedList<DrawVertex> vertices;
    SharedList<int> indices;   // three per triangle, into `vertices`
    std::optional<Rect> clip;  // drawn only inside it (screen pixels); set from the list's clip
    // Nonzero: the composer's word that every mesh it makes with this value is this one, so a
    // backend can tell a mesh unchanged since the last frame without comparing its contents. It is
    // not part of what the mesh is: equality ignores it.
    std::uint64_t identity = 0;
    friend bool operator==(const DrawMesh& a, const DrawMesh& b) {
        return a.sprite == b.sprite && a.vertices == b.vertices && a.indices == b.indices && a.clip == b.clip;
    }
    // A value no mesh has had yet, greater than every one before it.
    static std::uint64_t NewIdentity();
};

enum class FontWeight { Regular, Bold };

// Text laid out inside a box: wrapped at the box's width, aligned horizontally as asked and
// centred vertically. Text taller than the box overflows it evenly above and below.
struct DrawText {
    std::string text;
    Rect box;
    float pixelSize = 48;  // the font's size in screen pixels
    FontWeight weight = FontWeight::Regular;
    TextAlignment alignment = TextAlignment::Center;
    Color color{0, 0, 0, 1};
    std::optional<Rect> clip;  // drawn only inside it (screen pixels); set from the list's clip
    friend bool operator==(const DrawText&, const DrawText&) = default;
};

using DrawCommand = std::variant<DrawMesh, DrawText>;

class DrawList {
public:
    explicit DrawList(Vector2 screenSize = {1080, 2340}) : screenSize_(screenSize) {}

    Vector2 screenSize() const { return screenSize_; }
    // What the frame is cleared to before the first command.
    Color background{0, 0, 0, 1};
    std::vector<DrawCommand> commands;

    // A quad by its corners (bottom left, top left, top right, bottom right) and their texture
    // coordinates in the same order.
    void AddQuad(const std::string& sprite, const std::array<Vector2, 4>& corners, const std::array<Vector2, 4>& uvs,
                 Color color);
    // An axis-aligned rectangle showing the part `uv` of the sprite (min and max corners in
    // texture coordinates; the whole picture by default).
    void AddRect(const std::string& sprite, Rect rect, Color color, Rect uv = {0, 0, 1, 1});
    // A convex polygon given in order (either winding), as a fan from its first point, with the
    // identity of DrawMesh.
    void AddConvexPolygon(const std::string& sprite, SharedList<DrawVertex> outline, std::uint64_t identity = 0);
    // The rectangle with the convex `holes` (screen points, either winding) left out, the sprite
    // mapped across the whole rectangle as AddRect maps it.
    void AddRectWithHoles(const std::string& sprite, Rect rect, Color color,
                          const std::vector<std::vector<Vector2>>& holes);
    // Triangles as they are (the clip is set from the list's).
    void AddMesh(DrawMesh mesh) { Add(std::move(mesh)); }
    void AddText(DrawText text) {
        text.clip = clip_;
        commands.emplace_back(std::move(text));
    }
    // The clip every command added from now on gets (none: the whole screen).
    void SetClip(std::optional<Rect> clip) { clip_ = clip; }

private:
    void Add(DrawMesh mesh) {
        mesh.clip = clip_;
        commands.emplace_back(std::move(mesh));
    }

    Vector2 screenSize_;
    std::optional<Rect> clip_;
};

// Outlines of the stage shapes in their own plane, centred on the origin, counter-clockwise.
// `segments` is how many points a full turn of a curve gets.
std::vector<Vector2> EllipseOutline(Vector2 size, int segments = 48);
std::vector<Vector2> RoundedRectangleOutline(Vector2 size, float cornerRadius, int segmentsPerCorner = 8);

// `rect` less the convex `holes`, as quads (corners bottom left, top left, top right, bottom right;
// a quad may narrow to a triangle). The rectangle is cut into horizontal slabs at every corner of
// a hole, so within a slab each hole's left and right edges are straight and the uncovered parts
// are trapezoids. Holes that overlap are joined; parts of holes outside the rectangle are ignored.
std::vector<std::array<Vector2, 4>> RectMinusConvexHoles(Rect rect, const std::vector<std::vector<Vector2>>& holes);

// The part of `rect` a radial fill of `amount` (0..1) covers: a fan from the centre sweeping
// clockwise from the bottom, as a convex-from-the-centre outline whose first point is the centre.
// Empty for an amount of 0.
std::vector<Vector2> RadialFillOutline(Rect rect, float amount);

}  // namespace engine
