/*
 * Runs a particle pool on the CPU. Each frame onFrame() passes the frame time to simulate(), which
 * ages and moves the live particles, drops the expired ones and then calls emit() for those now
 * due. Playing only gates the emission, so particles already out finish their lives after stop().
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"

namespace rc {

void ParticleSystem::onStart() {
    if (playOnStart) playing_ = true;
}

void ParticleSystem::onFrame() { simulate(static_cast<float>(Runtime::current().deltaTime())); }

void ParticleSystem::play() { playing_ = true; }

// Clearing the debt means a later play() starts counting from zero instead of releasing a leftover
// fraction.
void ParticleSystem::stop(bool clearParticles) {
    playing_ = false;
    emitDebt_ = 0.0;
    if (clearParticles) particles_.clear();
}

float ParticleSystem::random01() {
    // Zero is a fixed point of xorshift, so it doubles as the "not seeded yet" mark.
    if (seed_ == 0) seed_ = 0x9E3779B9u ^ slot();
    // xorshift32
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    // The top 24 bits fit a float exactly, so the result is at least 0 and stays below 1.
    return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::emit(int count) {
    const Vec3 origin = node().position();
    const Quat rot = node().rotation();
    Vec3 axis = glm::length(direction) > 1e-6f ? glm::normalize(direction) : Vec3(0.f, 1.f, 0.f);
    axis = rot * axis;
    // Two axes across the emission direction for the cone spread.
    const Vec3 side = std::abs(axis.y) < 0.9f ? glm::normalize(glm::cross(axis, Vec3(0.f, 1.f, 0.f)))
                                              : glm::normalize(glm::cross(axis, Vec3(1.f, 0.f, 0.f)));
    const Vec3 side2 = glm::cross(axis, side);
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        const float around = random01() * 6.2831853f;
        // The square root spreads particles evenly over the disc; without it they would crowd the
        // centre.
        const float spread = std::tan(coneAngle * math::kDegToRad) * std::sqrt(random01());
        const Vec3 dir = glm::normalize(axis + (side * std::cos(around) + side2 * std::sin(around)) * spread);
        const float r = emitRadius * std::sqrt(random01());
        const float a = random01() * 6.2831853f;
        Particle p;
        p.position = origin + (side * std::cos(a) + side2 * std::sin(a)) * r;
        p.velocity = dir * startSpeed;
        // The floor of 0.05 s also keeps the divisions by lifetime in colorOf() and sizeOf() away
        // from zero.
        p.lifetime = std::max(0.05f, lifetime * (0.8f + 0.4f * random01()));
        p.sizeScale = 0.8f + 0.4f * random01();
        p.spin = random01() * 6.2831853f;
        particles_.push_back(p);
    }
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0.f) return;
    // Clamped so that a long step stops a particle rather than reversing it: drag 0.3 over 0.1 s
    // keeps 0.97.
    const float keep = std::max(0.f, 1.f - drag * dt);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity = (p.velocity + acceleration * dt) * keep;
        p.position += p.velocity * dt;
    }
    // Removing the dead first frees room under maxParticles for this step's emission.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (playing_ && emissionRate > 0.f) {
        emitDebt_ += static_cast<double>(emissionRate) * dt;
        // The small allowance keeps sums like 15 x 0.4 from falling just short of 6.
        const int due = static_cast<int>(emitDebt_ + 1e-6);
        emitDebt_ = std::max(0.0, emitDebt_ - due);
        emit(due);
    }
}

Vec4 ParticleSystem::colorOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.f, 1.f);
    return startColor + (endColor - startColor) * t;
}

float ParticleSystem::sizeOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.f, 1.f);
    return (startSize + (endSize - startSize) * t) * p.sizeScale;
}

}  // namespace rc
