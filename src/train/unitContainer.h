#pragma once
// unitContainer: the root of every rolling-stock template, the object the train builder and the
// train placement create. It is tagged "UnitContainer" (rolling stock for the track's conflict
// test) and holds the template values the builder shows.
//
// Templates are prefabs; their values also travel as a UnitTemplate descriptor, so the builder and
// the placement read a unit's half length or price without building it.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class trainUnit;
class Prefab;

// The values of a unit template that code reads without instantiating it.
struct UnitTemplate {
    float hl = 0.f;           // half the unit's length, metres
    int id = 0;
    int price = 0;            // points of the builder's budget
    std::string unitName;     // shown in the train builder
    std::string unitIMG;      // the builder's picture of the unit
    bool hasDA = false;       // carries a destination marker
    bool isEngine = false;
};

class unitContainer : public Component {
public:
    static constexpr const char* kTag = "UnitContainer";

    Ref<trainUnit> containedUnit;
    float hl = 0.f;  // metres; consecutive units stand hl + hl + 1.13 m apart
    int id = 0;
    int price = 0;
    std::string unitName;
    std::string unitIMG;
    bool hasDA = false;

    // Copies the descriptor's values into this container.
    void apply(const UnitTemplate& values);
    // The descriptor of a unit template (null when the prefab is not one).
    static const UnitTemplate* info(const Prefab& prefab);
};

}  // namespace rc
