// The overlay's font atlas bakes each face at the whole pixel sizes text is drawn at: a new size
// draws with the nearest baked one until the frame ends, then is baked; the atlas starts over with
// the sizes in use once it holds too many; a missing font file falls back to ImGui's own font.
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/gl/detail/ImGuiRenderer.h"

using namespace rc;
using namespace rc::gl::detail;

namespace {

constexpr const char* kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct OverlayFonts : ::testing::Test {
    ImGuiContext* context = ImGui::CreateContext();
    OverlayFonts() { Log::setQuiet(true); }
    ~OverlayFonts() override {
        ImGui::DestroyContext(context);
        Log::setQuiet(false);
    }
    bool haveFonts() const { return std::filesystem::exists(kRegular) && std::filesystem::exists(kBold); }
};

TEST_F(OverlayFonts, ASizeSeenOnceIsBakedAfterTheFrameAndDrawnAtThatSizeFromThen) {
    if (!haveFonts()) GTEST_SKIP() << "DejaVu fonts are not installed";
    loadOverlayFonts(kRegular, kBold, 32.f);
    EXPECT_EQ(bakedFontSizes(OverlayFace::Regular), std::vector<int>{32});
    // The title at two thirds of its reference size (a 1280x720 window): 52 * 2/3 = 34.7 px.
    ImFont* first = overlayFont(OverlayFace::Regular, 34.7f);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->FontSize, 32.f) << "the nearest baked size stands in for one frame";
    EXPECT_FALSE(overlayFont(OverlayFace::Bold, 32.f) == nullptr);
    EXPECT_TRUE(bakeRequestedFontSizes());
    EXPECT_EQ(bakedFontSizes(OverlayFace::Regular), (std::vector<int>{32, 35}));
    EXPECT_EQ(bakedFontSizes(OverlayFace::Bold), std::vector<int>{32}) << "the bold face was asked only for 32";
    ImFont* sharp = overlayFont(OverlayFace::Regular, 34.7f);
    ASSERT_NE(sharp, nullptr);
    EXPECT_EQ(sharp->FontSize, 35.f);
    EXPECT_TRUE(sharp->IsLoaded());
    EXPECT_FALSE(bakeRequestedFontSizes()) << "nothing new was asked for";
    EXPECT_TRUE(ImGui::GetIO().Fonts->IsBuilt());
}

TEST_F(OverlayFonts, SizesClampToTheRangeAndPickTheNearestBaked) {
    if (!haveFonts()) GTEST_SKIP() << "DejaVu fonts are not installed";
    loadOverlayFonts(kRegular, kBold, 32.f);
    for (float size : {20.f, 60.f}) overlayFont(OverlayFace::Regular, size);
    ASSERT_TRUE(bakeRequestedFontSizes());
    struct Case {
        float asked;
        float drawnWith;
    } cases[] = {{25.f, 20.f}, {27.f, 32.f}, {47.f, 60.f}, {500.f, 60.f}, {1.f, 20.f}, {-3.f, 20.f}};
    for (const Case& c : cases) EXPECT_EQ(overlayFont(OverlayFace::Regular, c.asked)->FontSize, c.drawnWith) << c.asked;
    ASSERT_TRUE(bakeRequestedFontSizes());
    const std::vector<int> sizes = bakedFontSizes(OverlayFace::Regular);
    EXPECT_EQ(sizes.front(), kMinFontPixels);
    EXPECT_EQ(sizes.back(), kMaxFontPixels);
}

TEST_F(OverlayFonts, TooManySizesStartTheAtlasOverWithTheSizesInUse) {
    if (!haveFonts()) GTEST_SKIP() << "DejaVu fonts are not installed";
    loadOverlayFonts(kRegular, kBold, 32.f);
    // A window dragged through many sizes: each frame asks for a slightly larger title.
    for (int size = 10; size < 10 + kMaxFontSizes - 1; ++size) {  // with the first 32 px: the atlas is full
        overlayFont(OverlayFace::Regular, static_cast<float>(size));
        bakeRequestedFontSizes();
    }
    EXPECT_EQ(static_cast<int>(bakedFontSizes(OverlayFace::Regular).size()), kMaxFontSizes);
    // The window comes to rest: this frame draws at two sizes only.
    overlayFont(OverlayFace::Regular, 40.f);
    overlayFont(OverlayFace::Regular, 24.f);
    ASSERT_TRUE(bakeRequestedFontSizes());
    EXPECT_EQ(bakedFontSizes(OverlayFace::Regular), (std::vector<int>{24, 40}));
    EXPECT_EQ(overlayFont(OverlayFace::Regular, 40.f)->FontSize, 40.f);
}

TEST_F(OverlayFonts, MissingFontFilesFallBackToImGuisOwnFont) {
    loadOverlayFonts("/nonexistent/regular.ttf", "/nonexistent/bold.ttf", 32.f);
    ImFont* font = overlayFont(OverlayFace::Bold, 32.f);
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->IsLoaded());
    overlayFont(OverlayFace::Bold, 48.f);
    EXPECT_TRUE(bakeRequestedFontSizes());
    EXPECT_EQ(overlayFont(OverlayFace::Bold, 48.f)->FontSize, 48.f);
}

}  // namespace
