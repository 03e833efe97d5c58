/*
 * Checks how many particles live at a given moment and how they fade, driving the system in two
 * ways: simulate with hand-picked time steps where exact counts matter, and whole runtime frames
 * where starting and time scale matter. Each test makes its Runtime before any node. Play and stop
 * switch emission, while particles already born age on.
 */
#include <gtest/gtest.h>

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/render/ParticleSystem.h"

using namespace rc;

TEST(ParticleSystem, EmitsAtItsRateStopsAndLetsParticlesDie) {
    Runtime rt;
    Node* n = Node::create("smoke");
    n->setPosition({0.f, 3.f, 0.f});
    auto* ps = n->addComponent<ParticleSystem>();
    ps->emissionRate = 20.f;
    ps->lifetime = 1.f;
    ps->playOnStart = false;
    rt.runFrames(3);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);

    ps->play();
    // One step is worth only 0.4 of a particle, so 6 is reached only if the fraction carries over
    // between steps.
    for (int i = 0; i < 15; ++i) ps->simulate(0.02f);  // 0.3 s at 20 per second
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 6);
    for (const auto& p : ps->particles()) EXPECT_GT(p.position.y, 2.5f);  // born at the node

    ps->stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isAlive());
    // The oldest particle is at most 0.3 s old, so it stays within the shortest lifetime of 0.8 s.
    ps->simulate(0.5f);
    EXPECT_EQ(ps->particleCount(), 6);  // still rising, none added
    ps->simulate(1.f);                  // every lifetime (1 s +-20%) is over
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isAlive());

    ps->play();
    ps->simulate(0.5f);
    // Passing true also drops the live particles at once.
    ps->stop(true);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST(ParticleSystem, RespectsTheCapAndFadesFromStartToEnd) {
    Runtime rt;
    auto* ps = Node::create("dust")->addComponent<ParticleSystem>();
    ps->maxParticles = 10;
    ps->emissionRate = 1000.f;
    ps->play();
    // 100 particles would be due here.
    ps->simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), 10);
    ParticleSystem::Particle p;
    p.lifetime = 2.f;
    p.age = 1.f;
    p.sizeScale = 1.f;
    EXPECT_EQ(ps->colorOf(p), (ps->startColor + ps->endColor) * 0.5f);
    EXPECT_FLOAT_EQ(ps->sizeOf(p), (ps->startSize + ps->endSize) * 0.5f);
}

TEST(ParticleSystem, PlaysOnStartByDefaultAndRunsOnScaledTime) {
    Runtime rt;
    auto* ps = Node::create("exhaust")->addComponent<ParticleSystem>();
    ps->emissionRate = 30.f;
    rt.runFrames(1);
    EXPECT_TRUE(ps->isPlaying());
    const int after = ps->particleCount();
    rt.setTimeScale(0.0);
    rt.runFrames(10);
    EXPECT_EQ(ps->particleCount(), after);  // paused game: nothing moves, nothing is born
}
