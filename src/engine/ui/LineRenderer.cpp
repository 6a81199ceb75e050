#include "engine/ui/LineRenderer.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "engine/render/DrawTarget.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiDrawContext.h"

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

Color Blend(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

Vec2 Normalize(Vec2 v) {
    float l = v.Length();
    return l > 1e-6f ? v / l : Vec2{};
}

float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

// Lines of fewer points are simply drawn whole.
constexpr size_t kLayerMinPoints = 64;

// Drawn at full alpha: the layer's pixels then equal drawing straight into the frame.
bool ToOpaque(Color pColor) { return pColor.a >= 1.0f - 0.5f / 255.0f; }

// The two sides of point i of a polyline with segment normals pNormals (miter joins, clamped at sharp turns).
struct Sides {
    Vec2 left, right;
    bool sharp = false;
};
// A point between segments with normals pBefore and pAfter.
Sides InnerSides(Vec2 pPoint, Vec2 pBefore, Vec2 pAfter, float half) {
    Vec2 sum = pBefore + pAfter;
    if (sum.Length() < 1e-3f) return {pPoint + pAfter * half, pPoint - pAfter * half, true};
    Vec2 miter = Normalize(sum);
    float length = half / std::max(Dot(miter, pAfter), 1e-3f);
    bool sharp = false;
    if (length > 2 * half) {
        length = 2 * half;
        sharp = true;
    }
    return {pPoint + miter * length, pPoint - miter * length, sharp};
}

// An end point, with the normal of its one segment.
Sides EndSides(Vec2 pPoint, Vec2 pNormal, float half) { return {pPoint + pNormal * half, pPoint - pNormal * half}; }

Sides SidesAt(const std::vector<Vec2>& pPoints, const std::vector<Vec2>& pNormals, size_t i, float half) {
    const size_t n = pPoints.size();
    if (i == 0) return EndSides(pPoints[0], pNormals[0], half);
    if (i == n - 1) return EndSides(pPoints[i], pNormals[n - 2], half);
    return InnerSides(pPoints[i], pNormals[i - 1], pNormals[i], half);
}

// Builds the triangles of one polyline in target pixels.
class Mesh {
public:
    std::vector<ColorVertex> vertices;
    std::vector<int> indices;

    int Add(Vec2 p, Color c) {
        vertices.push_back({p, c});
        return static_cast<int>(vertices.size()) - 1;
    }
    void Triangle(int a, int b, int c) {
        indices.push_back(a);
        indices.push_back(b);
        indices.push_back(c);
    }
    // A fan around pCentre from angle pFrom sweeping pSweep radians.
    void Arc(Vec2 pCentre, float pRadius, float pFrom, float pSweep, Color pColor) {
        int steps = std::clamp(static_cast<int>(std::ceil(pRadius * std::fabs(pSweep) / 3.0f)), 3, 32);
        int centre = Add(pCentre, pColor);
        int previous = Add(pCentre + Vec2{std::cos(pFrom), std::sin(pFrom)} * pRadius, pColor);
        for (int i = 1; i <= steps; ++i) {
            float a = pFrom + pSweep * static_cast<float>(i) / static_cast<float>(steps);
            int next = Add(pCentre + Vec2{std::cos(a), std::sin(a)} * pRadius, pColor);
            Triangle(centre, previous, next);
            previous = next;
        }
    }
};
} // namespace

// The merged target points of the line so far, the sides of every point whose next point is known, and a
// frame-sized pixel layer holding the triangles of those settled points.
struct LineRenderer::Layer {
    // What the drawn pixels depend on besides the points.
    struct Key {
        Vec2 origin, unitX, unitY;
        int width = 0, height = 0;
        uint64_t device = 0;
        float half = 0;
        Color color;
        bool operator==(const Key&) const = default;
    };
    Key key;
    int width = 0, height = 0;   // of the pixels
    std::vector<Vec3> positions; // the positions taken in so far
    std::vector<Vec2> points;    // merged target points
    std::vector<Vec2> normals;   // of each segment between points
    std::vector<Vec2> left, right;
    std::shared_ptr<Sprite> pixels;
    SDL_Surface* view = nullptr; // the sprite's pixels as a surface, for the renderer below
    SDL_Renderer* renderer = nullptr;
    bool drawnAny = false;
    int dirtyX0 = 0, dirtyY0 = 0, dirtyX1 = 0, dirtyY1 = 0;

    ~Layer() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (view) SDL_FreeSurface(view);
    }
    bool Open(int pWidth, int pHeight) {
        pixels = Sprite::FromPixels(pWidth, pHeight, nullptr, "LineLayer");
        if (!pixels) return false;
        view = SDL_CreateRGBSurfaceWithFormatFrom(pixels->Pixels(), pWidth, pHeight, 32, pWidth * 4,
                                                  SDL_PIXELFORMAT_ARGB8888);
        renderer = view ? SDL_CreateSoftwareRenderer(view) : nullptr;
        width = pWidth, height = pHeight;
        return renderer != nullptr;
    }
    // Back to no points, with the drawn pixels cleared.
    void Restart() {
        if (drawnAny) {
            for (int y = dirtyY0; y < dirtyY1; ++y)
                std::memset(pixels->Pixels() + static_cast<size_t>(y) * width + dirtyX0, 0,
                            static_cast<size_t>(dirtyX1 - dirtyX0) * 4);
            pixels->MarkDirty(dirtyX0, dirtyY0, dirtyX1 - dirtyX0, dirtyY1 - dirtyY0);
        }
        drawnAny = false;
        positions.clear();
        points.clear();
        normals.clear();
        left.clear();
        right.clear();
    }
    // Cleared and unused for a while (a spare): the pages wholly inside the pixels go back to the system, which
    // hands them out again as zeros when they are next touched.
    void GiveBackPages() {
#if defined(__linux__)
        const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
        const auto begin = reinterpret_cast<uintptr_t>(pixels->Pixels());
        const uintptr_t end = begin + static_cast<uintptr_t>(width) * static_cast<uintptr_t>(height) * 4;
        const uintptr_t first = (begin + page - 1) / page * page, last = end / page * page;
        if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
#endif
    }
    // Drawing for pKey from now on: what was drawn for another key is cleared.
    void Use(const Key& pKey) {
        if (key == pKey) return;
        Restart();
        key = pKey;
    }
};

// Leaked at exit: their textures may belong to a closed renderer.
std::vector<std::unique_ptr<LineRenderer::Layer>>& LineRenderer::LayerSlot::Spares() {
    static auto* spares = new std::vector<std::unique_ptr<Layer>>();
    return *spares;
}

LineRenderer::LayerSlot::LayerSlot() = default;
LineRenderer::LayerSlot::~LayerSlot() { Release(); }
LineRenderer::LayerSlot::LayerSlot(const LayerSlot&) {}
LineRenderer::LayerSlot& LineRenderer::LayerSlot::operator=(const LayerSlot&) {
    Release();
    return *this;
}

void LineRenderer::LayerSlot::Release() {
    if (!layer) return;
    layer->Restart();
    layer->GiveBackPages();
    // One is enough: the line of the level being left hands its layer to the one of the level coming.
    auto& spares = Spares();
    spares.push_back(std::move(layer));
    if (spares.size() > 1) spares.erase(spares.begin());
}

LineRenderer::LineRenderer() { SetRaycastTarget(false); }
LineRenderer::~LineRenderer() = default;

void LineRenderer::SetPositionCount(int pCount) {
    pCount = std::max(0, pCount);
    Vec3 fill = mPositions.empty() ? Vec3{} : mPositions.back();
    mPositions.resize(static_cast<size_t>(pCount), fill);
}

Vec3 LineRenderer::GetPosition(int pIndex) const {
    return pIndex >= 0 && pIndex < PositionCount() ? mPositions[static_cast<size_t>(pIndex)] : Vec3{};
}

void LineRenderer::SetPosition(int pIndex, Vec3 pPosition) {
    if (pIndex >= 0 && pIndex < PositionCount()) mPositions[static_cast<size_t>(pIndex)] = pPosition;
}

float LineRenderer::Length() const {
    float length = 0;
    for (size_t i = 1; i < mPositions.size(); ++i)
        length += Vec3::Distance(mPositions[i - 1], mPositions[i]);
    return length;
}

void LineRenderer::Draw(UiDrawContext& pContext) {
    DrawTarget& target = pContext.target;
    Color tint = Multiply(mMaterialColor, DrawColor(pContext.alpha));
    // One colour along the whole line (a blend of equal colours is that colour).
    const Color uniform = Multiply(mStartColor, tint);
    const bool layerFits = mStartColor == mEndColor && ToOpaque(uniform);
    if (!layerFits) mLayer.Release();
    if (mPositions.empty() || mWidth <= 0) {
        mLastDrawnCount = 0;
        // A line waiting for its stroke gets its layer ready in a frame after the first one that shows it.
        if (!mLayer.layer && layerFits && mPositions.empty()) {
            if (!mIdleSeen) {
                mIdleSeen = true;
                mIdleFrame = target.FrameNumber();
            } else if (target.FrameNumber() != mIdleFrame) {
                HoldLayer(target);
            }
        }
        // Drawn empty, the layer stays in every frame, so a stroke starting or ending redraws only its pixels.
        if (mLayer.layer && HoldLayer(target)) {
            mLayer.layer->Restart();
            DrawLayerPixels(target);
        }
        return;
    }
    if (tint.a <= 0 && mStartColor.a * mEndColor.a <= 0) return;
    auto toTarget = [&](Vec3 world) { return target.ScreenToTarget(pContext.canvas.WorldToScreen(world)); };
    float pixelsPerUnit = Vec2::Distance(toTarget(mPositions[0]), toTarget(mPositions[0] + Vec3{1, 0, 0}));
    float half = std::max(0.5f, mWidth * pixelsPerUnit * 0.5f);

    // A layer pays off for a line that grows while it is shown (a stroke), not for one set whole (a hint).
    const bool growing = mLastDrawnCount > 0 && mPositions.size() > mLastDrawnCount;
    mLastDrawnCount = mPositions.size();
    if (layerFits && mPositions.size() >= kLayerMinPoints && (mLayer.layer || growing)) {
        if (DrawWithLayer(pContext, uniform, half)) return;
    } else if (mLayer.layer && HoldLayer(target)) {
        // Too few points for the layer: it stays, empty, under the line drawn whole.
        mLayer.layer->Restart();
        DrawLayerPixels(target);
    }

    // Target points with their distance along the line; points closer than a fraction of a pixel merge.
    std::vector<Vec2> points;
    std::vector<float> along;
    float total = Length(), walked = 0;
    for (size_t i = 0; i < mPositions.size(); ++i) {
        if (i > 0) walked += Vec3::Distance(mPositions[i - 1], mPositions[i]);
        Vec2 p = toTarget(mPositions[i]);
        if (!points.empty() && Vec2::Distance(points.back(), p) < 0.25f) {
            along.back() = walked;
            continue;
        }
        points.push_back(p);
        along.push_back(walked);
    }
    auto colorAt = [&](float pAlong) {
        return Multiply(Blend(mStartColor, mEndColor, total > 0 ? pAlong / total : 0), tint);
    };

    Mesh mesh;
    if (points.size() == 1) {
        mesh.Arc(points[0], half, 0, 2 * kPi, colorAt(0));
        pContext.target.DrawTriangles(mesh.vertices, mesh.indices);
        return;
    }
    size_t n = points.size();
    std::vector<Vec2> normals(n - 1);
    for (size_t i = 0; i + 1 < n; ++i) {
        Vec2 d = Normalize(points[i + 1] - points[i]);
        normals[i] = {-d.y, d.x};
    }
    std::vector<int> left(n), right(n);
    for (size_t i = 0; i < n; ++i) {
        Sides sides = SidesAt(points, normals, i, half);
        Color c = colorAt(along[i]);
        left[i] = mesh.Add(sides.left, c);
        right[i] = mesh.Add(sides.right, c);
        if (sides.sharp) mesh.Arc(points[i], half, 0, 2 * kPi, c);
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        mesh.Triangle(left[i], right[i], left[i + 1]);
        mesh.Triangle(right[i], right[i + 1], left[i + 1]);
    }
    // Round ends: half discs facing away from the line.
    Vec2 n0 = normals.front(), n1 = normals.back();
    mesh.Arc(points.front(), half, std::atan2(n0.y, n0.x), kPi, colorAt(0));
    mesh.Arc(points.back(), half, std::atan2(-n1.y, -n1.x), kPi, colorAt(total));
    pContext.target.DrawTriangles(mesh.vertices, mesh.indices);
}

bool LineRenderer::DrawWithLayer(UiDrawContext& pContext, Color pColor, float pHalfWidth) {
    DrawTarget& target = pContext.target;
    auto toTarget = [&](Vec3 world) { return target.ScreenToTarget(pContext.canvas.WorldToScreen(world)); };
    Layer::Key key{toTarget({0, 0, 0}), toTarget({1, 0, 0}), toTarget({0, 1, 0}), target.Width(),
                   target.Height(),     target.DeviceId(),   pHalfWidth,          pColor};
    if (!HoldLayer(target)) return false;
    Layer& layer = *mLayer.layer;
    layer.Use(key);
    // Only new points at the end can be taken in; any other change starts the layer again.
    if (layer.positions.size() > mPositions.size() ||
        !std::equal(layer.positions.begin(), layer.positions.end(), mPositions.begin(),
                    [](Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }))
        layer.Restart();

    // Settle every point whose next point is known: its sides, its joint, the segment before it.
    Mesh settled;
    for (size_t i = layer.positions.size(); i < mPositions.size(); ++i) {
        layer.positions.push_back(mPositions[i]);
        Vec2 p = toTarget(mPositions[i]);
        if (!layer.points.empty() && Vec2::Distance(layer.points.back(), p) < 0.25f) continue;
        layer.points.push_back(p);
        const size_t n = layer.points.size();
        if (n < 2) continue;
        Vec2 d = Normalize(layer.points[n - 1] - layer.points[n - 2]);
        layer.normals.push_back({-d.y, d.x});
        const size_t k = n - 2; // now followed by a point
        if (k == 0) {
            Vec2 n0 = layer.normals.front();
            settled.Arc(layer.points.front(), pHalfWidth, std::atan2(n0.y, n0.x), kPi, pColor);
        }
        // With the next point known, point k's sides are final.
        Sides sides = k == 0 ? EndSides(layer.points[0], layer.normals[0], pHalfWidth)
                             : InnerSides(layer.points[k], layer.normals[k - 1], layer.normals[k], pHalfWidth);
        layer.left.push_back(sides.left);
        layer.right.push_back(sides.right);
        if (sides.sharp) settled.Arc(layer.points[k], pHalfWidth, 0, 2 * kPi, pColor);
        if (k > 0) {
            int l0 = settled.Add(layer.left[k - 1], pColor), r0 = settled.Add(layer.right[k - 1], pColor);
            int l1 = settled.Add(layer.left[k], pColor), r1 = settled.Add(layer.right[k], pColor);
            settled.Triangle(l0, r0, l1);
            settled.Triangle(r0, r1, l1);
        }
    }
    if (!settled.indices.empty()) {
        DrawTarget into(layer.renderer, LiveRenderDeviceId(), key.width, key.height);
        into.DrawTriangles(settled.vertices, settled.indices);
        SDL_RenderFlush(layer.renderer);
        float x0 = settled.vertices[0].position.x, x1 = x0, y0 = settled.vertices[0].position.y, y1 = y0;
        for (const ColorVertex& v : settled.vertices) {
            x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
            y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
        }
        int ix0 = std::clamp(static_cast<int>(std::floor(x0)) - 2, 0, key.width);
        int iy0 = std::clamp(static_cast<int>(std::floor(y0)) - 2, 0, key.height);
        int ix1 = std::clamp(static_cast<int>(std::ceil(x1)) + 2, 0, key.width);
        int iy1 = std::clamp(static_cast<int>(std::ceil(y1)) + 2, 0, key.height);
        if (ix1 > ix0 && iy1 > iy0) {
            layer.pixels->MarkDirty(ix0, iy0, ix1 - ix0, iy1 - iy0);
            if (!layer.drawnAny) {
                layer.dirtyX0 = ix0, layer.dirtyY0 = iy0, layer.dirtyX1 = ix1, layer.dirtyY1 = iy1;
            } else {
                layer.dirtyX0 = std::min(layer.dirtyX0, ix0), layer.dirtyY0 = std::min(layer.dirtyY0, iy0);
                layer.dirtyX1 = std::max(layer.dirtyX1, ix1), layer.dirtyY1 = std::max(layer.dirtyY1, iy1);
            }
            layer.drawnAny = true;
        }
    }
    // The settled part, then the last point's segment and the round ends drawn afresh.
    DrawLayerPixels(target);
    if (layer.points.size() < 2) return false;
    const size_t n = layer.points.size();
    Mesh tail;
    Vec2 last = layer.points[n - 1], normal = layer.normals[n - 2];
    int l0 = tail.Add(layer.left[n - 2], pColor), r0 = tail.Add(layer.right[n - 2], pColor);
    Sides end = EndSides(last, normal, pHalfWidth);
    int l1 = tail.Add(end.left, pColor), r1 = tail.Add(end.right, pColor);
    tail.Triangle(l0, r0, l1);
    tail.Triangle(r0, r1, l1);
    tail.Arc(last, pHalfWidth, std::atan2(-normal.y, -normal.x), kPi, pColor);
    target.DrawTriangles(tail.vertices, tail.indices);
    return true;
}

bool LineRenderer::HoldLayer(const DrawTarget& pTarget) {
    const int width = pTarget.Width(), height = pTarget.Height();
    if (mLayer.layer && mLayer.layer->width == width && mLayer.layer->height == height) return true;
    mLayer.Release();
    auto& spares = LayerSlot::Spares();
    for (auto it = spares.rbegin(); it != spares.rend(); ++it)
        if ((*it)->width == width && (*it)->height == height) {
            mLayer.layer = std::move(*it);
            spares.erase(std::next(it).base());
            return true;
        }
    auto layer = std::make_unique<Layer>();
    if (!layer->Open(width, height)) return false;
    mLayer.layer = std::move(layer);
    return true;
}

void LineRenderer::DrawLayerPixels(DrawTarget& pTarget) {
    Layer& layer = *mLayer.layer;
    const float w = static_cast<float>(layer.width), h = static_cast<float>(layer.height);
    Quad whole{{{0, h}, {0, 0}, {w, 0}, {w, h}}};
    pTarget.DrawQuad(whole, layer.pixels->Texture(pTarget, 1), {}, Color::White());
}

void LineRenderer::Reflect(FieldVisitor& pVisitor) {
    ReflectGraphic(pVisitor);
    pVisitor.Field("positions", mPositions);
    pVisitor.Field("width", mWidth);
    pVisitor.Field("startColor", mStartColor);
    pVisitor.Field("endColor", mEndColor);
    pVisitor.Field("materialColor", mMaterialColor);
}

} // namespace engine
