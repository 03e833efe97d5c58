#pragma once
// PhysicMaterial: surface values of a collider. Two touching colliders combine their values by the
// combine mode of higher priority (Maximum > Multiply > Minimum > Average).
namespace rc {

enum class PhysicMaterialCombine { Average, Minimum, Multiply, Maximum };

struct PhysicMaterial {
    // Friction coefficients. The solver has one coefficient per contact: the larger of the combined
    // dynamic and static values while the contact is slower than 0.1 m/s when it is made, the
    // combined dynamic value otherwise.
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.f;        // restitution 0..1
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    // The value two materials give together.
    static float combine(float a, float b, PhysicMaterialCombine modeA, PhysicMaterialCombine modeB) {
        const PhysicMaterialCombine mode = static_cast<int>(modeA) > static_cast<int>(modeB) ? modeA : modeB;
        switch (mode) {
        case PhysicMaterialCombine::Minimum: return a < b ? a : b;
        case PhysicMaterialCombine::Multiply: return a * b;
        case PhysicMaterialCombine::Maximum: return a > b ? a : b;
        case PhysicMaterialCombine::Average: break;
        }
        return 0.5f * (a + b);
    }
};

}  // namespace rc
