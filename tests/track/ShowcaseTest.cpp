// The showcase scene builds headless: every piece generated, the joining piece linked.
#include <gtest/gtest.h>

#include "content/track/TrackContent.h"
#include "editor/TrackSpawner.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"
#include "track/TrackConnector.h"
#include "track/TrackPeace.h"

using namespace rc;

TEST(TrackShowcase, BuildsEveryPieceWithoutConflicts) {
    Runtime rt;
    UiSystem ui{rt};
    Log::setQuiet(true);
    Input::reset();
    Input::setScreenSize(Vec2(1280.f, 720.f));
    rt.addSystem(SystemPhase::Input, [&rt] { Input::beginFrame(rt.unscaledDeltaTime()); }, 0);
    content::buildTrackShowcase(rt);
    TrackSpawner* editor = TrackSpawner::instance;
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(rt.runUntil([&] { return !editor->selectedTE.empty(); }, 300)) << "the showcase selects its last piece when done";
    rt.runFrames(30);

    EXPECT_EQ(editor->trackElementList.size(), 10u);
    int linkedEnds = 0;
    for (const Ref<TrackElement>& e : editor->trackElementList) {
        auto* piece = dynamic_cast<TrackPeace*>(e.get());
        ASSERT_NE(piece, nullptr);
        EXPECT_FALSE(piece->generating);
        EXPECT_TRUE(piece->trackObj) << "every piece has its meshes";
        EXPECT_FALSE(piece->pathPoints.empty());
        for (const Ref<TrackConnector>& c : piece->connectors) linkedEnds += c->isFree() ? 0 : 1;
    }
    // Seven chained pieces (12 linked ends), two beside them and the piece joining those (4).
    EXPECT_EQ(linkedEnds, 16);
    EXPECT_FALSE(editor->cantPlaceTrack);
    // The selected piece's free end offers a new piece.
    auto* last = static_cast<TrackPeace*>(editor->selectedTE.get());
    EXPECT_TRUE(last->connectors[1]->btn_NewTrackPeace->activeSelf());
    Input::reset();
}
