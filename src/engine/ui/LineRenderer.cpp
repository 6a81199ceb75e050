#include "engine/ui/LineRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/DrawTarget.h"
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
    if (mPositions.empty() || mWidth <= 0) return;
    Color tint = Multiply(mMaterialColor, DrawColor(pContext.alpha));
    if (tint.a <= 0 && mStartColor.a * mEndColor.a <= 0) return;
    auto toTarget = [&](Vec3 world) { return pContext.target.ScreenToTarget(pContext.canvas.WorldToScreen(world)); };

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
    float pixelsPerUnit = Vec2::Distance(toTarget(mPositions[0]), toTarget(mPositions[0] + Vec3{1, 0, 0}));
    float half = std::max(0.5f, mWidth * pixelsPerUnit * 0.5f);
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
        Vec2 miter;
        float length = half;
        bool sharp = false;
        if (i == 0) {
            miter = normals[0];
        } else if (i == n - 1) {
            miter = normals[n - 2];
        } else {
            Vec2 sum = normals[i - 1] + normals[i];
            if (sum.Length() < 1e-3f) {
                miter = normals[i];
                sharp = true;
            } else {
                miter = Normalize(sum);
                length = half / std::max(Dot(miter, normals[i]), 1e-3f);
                if (length > 2 * half) {
                    length = 2 * half;
                    sharp = true;
                }
            }
        }
        Color c = colorAt(along[i]);
        left[i] = mesh.Add(points[i] + miter * length, c);
        right[i] = mesh.Add(points[i] - miter * length, c);
        if (sharp) mesh.Arc(points[i], half, 0, 2 * kPi, c);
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

void LineRenderer::Reflect(FieldVisitor& pVisitor) {
    ReflectGraphic(pVisitor);
    pVisitor.Field("positions", mPositions);
    pVisitor.Field("width", mWidth);
    pVisitor.Field("startColor", mStartColor);
    pVisitor.Field("endColor", mEndColor);
    pVisitor.Field("materialColor", mMaterialColor);
}

} // namespace engine
