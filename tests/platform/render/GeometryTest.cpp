#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/render/Material.h"
#include "platform/render/Procedural.h"
#include "platform/render/Terrain.h"

using namespace rc;

namespace {

Vec3 faceNormal(const Mesh& m, std::size_t t) {
    const Vec3 a = m.vertices[m.triangles[t]], b = m.vertices[m.triangles[t + 1]], c = m.vertices[m.triangles[t + 2]];
    return glm::cross(b - a, c - a);
}

}  // namespace

// The renderer culls back faces by winding, so every closed shape must wind its faces so that they
// face outward, and the stored normals must agree with the winding.
TEST(MeshBuilder, ClosedShapesWindEveryFaceOutward) {
    struct Case {
        const char* what;
        std::function<void(MeshBuilder&)> make;
    };
    const std::vector<Vec2> square = {{-1.f, -1.f}, {-1.f, 1.f}, {1.f, 1.f}, {1.f, -1.f}};  // clockwise
    const Case cases[] = {
        {"box", [](MeshBuilder& b) { b.box({2.f, 1.f, 3.f}); }},
        {"smooth cylinder", [](MeshBuilder& b) { b.cylinder(1.f, 2.f, 12, true); }},
        {"faceted cylinder", [](MeshBuilder& b) { b.cylinder(1.f, 2.f, 7, false); }},
        {"cone", [](MeshBuilder& b) { b.cone(1.f, 3.f, 8); }},
        {"mirrored box", [](MeshBuilder& b) { b.transform(Vec3(0.f), math::identity(), {-1.f, 1.f, 2.f}).box(Vec3(1.f)); }},
        {"capped tube", [&](MeshBuilder& b) { b.extrude(square, {{0.f, 0.f, 0.f}, {0.f, 0.f, 5.f}}, true, true); }},
    };
    for (const Case& c : cases) {
        MeshBuilder b;
        c.make(b);
        MeshPtr m = b.build();
        ASSERT_FALSE(m->triangles.empty()) << c.what;
        const Vec3 mid = m->bounds().center;
        for (std::size_t t = 0; t < m->triangles.size(); t += 3) {
            const Vec3 n = faceNormal(*m, t);
            const Vec3 a = m->vertices[m->triangles[t]];
            const Vec3 faceMid = (a + m->vertices[m->triangles[t + 1]] + m->vertices[m->triangles[t + 2]]) / 3.f;
            EXPECT_GT(glm::dot(n, faceMid - mid), 0.f) << c.what << " triangle " << t / 3;
            EXPECT_GT(glm::dot(n, m->normals[m->triangles[t]]), 0.f) << c.what << " triangle " << t / 3;
        }
    }
}

TEST(MeshBuilder, PlaneFacesUpAndBoundsCoverIt) {
    MeshPtr m = procedural::plane(4.f, 2.f, 2, 3, Vec4(0.f, 1.f, 0.f, 1.f));
    EXPECT_EQ(m->vertices.size(), 3u * 4u);
    EXPECT_EQ(m->triangleCount(), 12u);
    for (std::size_t t = 0; t < m->triangles.size(); t += 3) EXPECT_GT(faceNormal(*m, t).y, 0.f);
    EXPECT_EQ(m->bounds().extents, Vec3(2.f, 0.f, 1.f));
    EXPECT_EQ(m->colors[0], Vec4(0.f, 1.f, 0.f, 1.f));
}

TEST(MeshBuilder, ExtrudedRibbonKeepsItsWidthAroundACorner) {
    // A flat 2 m strip along an L-shaped path: at the corner the section is stretched so that each
    // leg stays 2 m wide.
    MeshPtr m = MeshBuilder().extrude({{-1.f, 0.f}, {1.f, 0.f}}, {{0.f, 0.f, 0.f}, {0.f, 0.f, 10.f}, {10.f, 0.f, 10.f}}, false).build();
    float minX = 1e9f, maxX = -1e9f;
    for (const Vec3& v : m->vertices)
        if (v.z < 5.f) minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
    EXPECT_NEAR(maxX - minX, 2.f, 1e-4f);
    EXPECT_NEAR(m->bounds().max().z, 11.f, 1e-4f);  // outer edge of the second leg
}

TEST(Mesh, RecalculatedNormalsPointToTheClockwiseSide) {
    Mesh m;
    // Clockwise seen from above (from +y looking down, x right, z up the page).
    m.vertices = {{0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, {1.f, 0.f, 0.f}};
    m.triangles = {0, 1, 2};
    const auto before = m.version();
    m.recalculateNormals();
    m.recalculateBounds();
    for (const Vec3& n : m.normals) EXPECT_NEAR(n.y, 1.f, 1e-6f);
    EXPECT_GT(m.version(), before);
    EXPECT_EQ(m.bounds().center, Vec3(0.5f, 0.f, 0.5f));
    // Bad indices are skipped instead of read out of range.
    m.triangles = {0, 1, 9};
    m.recalculateNormals();
    EXPECT_EQ(m.normals.size(), 3u);
}

TEST(Material, PropertiesDefaultSensiblyAndClonesAreIndependent) {
    MaterialPtr a = Material::create("a", Vec4(0.5f));
    EXPECT_EQ(a->getColor("_Color"), Vec4(0.5f));
    EXPECT_EQ(a->getColor("_EmissionColor"), Vec4(0.f, 0.f, 0.f, 1.f));
    EXPECT_FALSE(a->hasFloat("_Blend"));
    EXPECT_EQ(a->getFloat("_Blend", 0.7f), 0.7f);
    a->setFloat("_Blend", 0.25f);
    a->setColor("_EmissionColor", Vec4(1.f, 0.5f, 0.f, 1.f));
    MaterialPtr b = a->clone();
    b->setFloat("_Blend", 1.f);
    EXPECT_EQ(a->getFloat("_Blend"), 0.25f);
    EXPECT_EQ(b->getColor("_EmissionColor"), Vec4(1.f, 0.5f, 0.f, 1.f));
}

TEST(Terrain, SampledHeightLiesOnTheDrawnTriangles) {
    Runtime rt;
    Node* n = Node::create("terrain");
    n->setPosition({10.f, 5.f, -20.f});
    Terrain* t = n->addComponent<Terrain>();
    // 3 x 3 samples over 40 x 40 m, heights up to 8 m; a bump in the middle.
    t->setHeights(3, {40.f, 8.f, 40.f}, {0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.5f});
    EXPECT_NEAR(t->sampleHeight({30.f, 0.f, 0.f}), 13.f, 1e-4f);   // on the bump
    EXPECT_NEAR(t->sampleHeight({10.f, 0.f, -20.f}), 5.f, 1e-4f);  // the corner
    EXPECT_NEAR(t->sampleHeight({-500.f, 0.f, 500.f}), 5.f, 1e-4f);  // clamped to the edge
    // Every point sampled must lie on one of the mesh's triangles at that (x, z).
    const Mesh& m = *t->mesh();
    for (Vec3 p : {Vec3(17.f, 0.f, -13.f), Vec3(33.f, 0.f, 7.f), Vec3(25.f, 0.f, -2.f), Vec3(49.f, 0.f, 19.f)}) {
        const Vec3 local = p - n->position();
        bool found = false;
        for (std::size_t i = 0; i < m.triangles.size() && !found; i += 3) {
            const Vec3 a = m.vertices[m.triangles[i]], b = m.vertices[m.triangles[i + 1]], c = m.vertices[m.triangles[i + 2]];
            // Barycentric coordinates in the xz plane.
            const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
            const float u = ((b.z - c.z) * (local.x - c.x) + (c.x - b.x) * (local.z - c.z)) / d;
            const float v = ((c.z - a.z) * (local.x - c.x) + (a.x - c.x) * (local.z - c.z)) / d;
            if (u < -1e-5f || v < -1e-5f || u + v > 1.f + 1e-5f) continue;
            found = true;
            EXPECT_NEAR(u * a.y + v * b.y + (1.f - u - v) * c.y + n->position().y, t->sampleHeight(p), 1e-3f);
        }
        EXPECT_TRUE(found);
        EXPECT_GT(t->sampleNormal(p).y, 0.f);
    }
    for (std::size_t i = 0; i < m.triangles.size(); i += 3) EXPECT_GT(faceNormal(m, i).y, 0.f);
    EXPECT_EQ(t->normalizedPosition({30.f, 9.f, 0.f}), Vec3(0.5f, 0.5f, 0.5f));
}
