#pragma once
// ParticleSystem: billboard particles (smoke, exhaust, dust) emitted from the node and simulated every
// frame on scaled time, with or without a window. Particles live in world space: smoke stays behind
// a moving engine. Colour and size are blended from start to end over each particle's life.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"
#include "platform/render/RenderRegistry.h"

namespace rc {

class ParticleSystem : public Component, public Registered<ParticleSystem> {
public:
    struct Particle {
        Vec3 position{0.f};  // world, metres
        Vec3 velocity{0.f};  // world, m/s
        float age = 0.f;       // seconds
        float lifetime = 1.f;  // seconds
        float sizeScale = 1.f;  // this particle's random factor on the size curve
        float spin = 0.f;       // billboard rotation, radians
    };

    // ---- emission
    float emissionRate = 10.f;   // particles per second while playing
    float lifetime = 3.f;        // seconds (each particle varies by +-20%)
    float startSpeed = 1.f;      // m/s along `direction`
    Vec3 direction{0.f, 1.f, 0.f};  // node-local
    float coneAngle = 15.f;      // half angle of the spread around `direction`, degrees
    float emitRadius = 0.1f;     // particles start within this distance of the node, metres
    int maxParticles = 500;
    bool playOnStart = true;
    // ---- motion
    Vec3 acceleration{0.f, 0.5f, 0.f};  // world, m/s^2 (buoyant smoke rises)
    float drag = 0.3f;                  // fraction of speed lost per second
    // ---- look
    float startSize = 0.5f;  // metres across
    float endSize = 2.f;
    Vec4 startColor{0.5f, 0.5f, 0.5f, 0.6f};
    Vec4 endColor{0.7f, 0.7f, 0.7f, 0.f};
    // Blend and texture of the sprites; null: soft round alpha-blended puffs.
    MaterialPtr material;

    void play();
    // Stops emitting; particles already out live on (isAlive) unless `clear`.
    void stop(bool clear = false);
    bool isPlaying() const { return playing_; }
    bool isAlive() const { return playing_ || !particles_.empty(); }
    void emit(int count);
    void clear() { particles_.clear(); }
    // Moves the live particles by `offset` (world, metres), for a world that was shifted under them.
    void translateParticles(Vec3 offset) {
        for (Particle& p : particles_) p.position += offset;
    }
    // Advances by `dt` seconds: ages and moves particles, removes the dead, emits new ones.
    void simulate(float dt);

    const std::vector<Particle>& particles() const { return particles_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Look of a particle at its age.
    Vec4 colorOf(const Particle& p) const;
    float sizeOf(const Particle& p) const;

    void onStart() override;
    void onFrame() override;

private:
    float random01();
    std::vector<Particle> particles_;
    bool playing_ = false;
    double emitDebt_ = 0.0;     // fractional particles owed by the emission rate
    std::uint32_t seed_ = 0;    // own sequence, so effects never disturb the game's random numbers
};

}  // namespace rc
