#pragma once
// Two small constraints of the train physics. Internal to rc_physics.
#include <btBulletDynamicsCommon.h>

#include <array>

namespace rc::physics_detail {

// Holds up to two points of one body sideways on the rail-guide centre line: each row asks the
// point's velocity along the guide's lateral normal to be `target` (the guide's own sideways
// motion under the point, minus a share of the offset).
class GuideConstraint : public btTypedConstraint {
public:
    struct Row {
        btVector3 arm{0, 0, 0};     // from the centre of mass to the point, world
        btVector3 normal{1, 0, 0};  // lateral normal of the guide, world
        double target = 0;          // m/s along the normal
        bool active = false;
    };
    std::array<Row, 2> rows;

    explicit GuideConstraint(btRigidBody& body) : btTypedConstraint(MAX_CONSTRAINT_TYPE, body) {}

    void getInfo1(btConstraintInfo1* info) override {
        int n = 0;
        for (const Row& r : rows) n += r.active ? 1 : 0;
        info->m_numConstraintRows = n;
        info->nub = 6 - n;
    }
    void getInfo2(btConstraintInfo2* info) override {
        int row = 0;
        for (const Row& r : rows) {
            if (!r.active) continue;
            const btVector3 angular = r.arm.cross(r.normal);
            const int o = row * info->rowskip;
            for (int k = 0; k < 3; ++k) {
                info->m_J1linearAxis[o + k] = r.normal[k];
                info->m_J1angularAxis[o + k] = angular[k];
            }
            info->m_constraintError[o] = r.target;
            info->m_lowerLimit[o] = -SIMD_INFINITY;
            info->m_upperLimit[o] = SIMD_INFINITY;
            ++row;
        }
    }
    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0; }
};

// A rod of fixed length between a point of body A and a point of body B (ball joints at both
// ends): one row along the rod.
class RodConstraint : public btTypedConstraint {
public:
    btVector3 localA, localB;  // in the bodies' centre-of-mass frames
    double length;

    RodConstraint(btRigidBody& a, btRigidBody& b, const btVector3& pa, const btVector3& pb, double l)
        : btTypedConstraint(MAX_CONSTRAINT_TYPE, a, b), localA(pa), localB(pb), length(l) {}

    btVector3 worldA() const { return m_rbA.getCenterOfMassTransform() * localA; }
    btVector3 worldB() const { return m_rbB.getCenterOfMassTransform() * localB; }

    void getInfo1(btConstraintInfo1* info) override {
        info->m_numConstraintRows = 1;
        info->nub = 5;
    }
    void getInfo2(btConstraintInfo2* info) override {
        const btTransform& ta = m_rbA.getCenterOfMassTransform();
        const btTransform& tb = m_rbB.getCenterOfMassTransform();
        const btVector3 ra = ta.getBasis() * localA;
        const btVector3 rb = tb.getBasis() * localB;
        const btVector3 d = (tb.getOrigin() + rb) - (ta.getOrigin() + ra);
        const double len = d.length();
        const btVector3 n = len > 1e-9 ? d / len : btVector3(1, 0, 0);
        const btVector3 ca = ra.cross(n), cb = rb.cross(n);
        for (int k = 0; k < 3; ++k) {
            info->m_J1linearAxis[k] = n[k];
            info->m_J1angularAxis[k] = ca[k];
            info->m_J2linearAxis[k] = -n[k];
            info->m_J2angularAxis[k] = -cb[k];
        }
        info->m_constraintError[0] = info->fps * info->erp * (len - length);
        info->m_lowerLimit[0] = -SIMD_INFINITY;
        info->m_upperLimit[0] = SIMD_INFINITY;
    }
    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0; }
};

}  // namespace rc::physics_detail
