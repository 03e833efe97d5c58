#pragma once
// The tyre model of WheelCollider, free of any physics engine so it can be checked on its own.
// Internal to rc_physics.
//
// Per wheel and step, with load N (newtons) at the contact:
//   longitudinal slip velocity u = w1*r - vx1 at the end of the step, where
//     w1  = spin(w0, dt, motor - F*r, brake)          (the brake can stop the wheel, never reverse it)
//     vx1 = vx0 + F*dt/m                              (m: the body's effective mass at the contact)
//     F   = sign(u) * N * curve(|u| / max(|vx0|, vmin))
//   is found by a bracketed Newton iteration on R(u) = w1*r - vx1 - u (R falls with slope <= -1,
//   so one root exists); the sideways force the same way on R(v) = vy0 + Fy*dt/m - v.
#include "platform/physics/WheelCollider.h"

namespace rc::physics_detail {

inline constexpr double kMinSlipSpeed = 0.3;  // m/s: slip is measured against at least this speed

struct TyreInput {
    double radius = 0.5;    // m
    double inertia = 2.5;   // kg m^2 (spin)
    double omega = 0;       // rad/s at the start of the step
    double motorTorque = 0; // N m
    double brakeTorque = 0; // N m, >= 0
    double load = 0;        // N
    double vx = 0, vy = 0;  // contact velocity along / across the wheel, m/s
    double massForward = 1, massSideways = 1;  // effective masses at the contact, kg
    double dt = 0.02;
};

struct TyreOutput {
    double forceForward = 0;   // N, along the wheel's forward direction on the ground
    double forceSideways = 0;  // N, along the wheel's sideways direction
    double omega = 0;          // rad/s at the end of the step
    double forwardSlip = 0, sidewaysSlip = 0;
};

double curveValue(const WheelFrictionCurve& c, double slip);  // stiffness included
double curveSlope(const WheelFrictionCurve& c, double slip);  // d value / d |slip|
double curvePeak(const WheelFrictionCurve& c);
// Spin after one step under net torque, with the brake acting against the spin.
double spinAfter(double omega, double dt, double netTorque, double brakeTorque, double inertia);
TyreOutput solveTyre(const TyreInput& in, const WheelFrictionCurve& forward, const WheelFrictionCurve& sideways);

}  // namespace rc::physics_detail
