/*
 * Computes the tyre forces, slips and new spin of one wheel for one step from plain numbers,
 * keeping no state between calls. The friction curve and its slope feed two root searches, first
 * along the wheel and then across it, each looking for the slip velocity that agrees with the
 * force it causes by the end of the step. The two forces are then limited together, and the spin
 * is computed last from the limited force.
 */
#include "platform/physics/detail/WheelModel.h"

#include <algorithm>
#include <cmath>

namespace rc::physics_detail {

// The curve: a quadratic rise to the extremum (zero slope there), a smooth step to the asymptote,
// then flat.
double curveValue(const WheelFrictionCurve& c, double slip) {
    const double x = std::fabs(slip);
    // The two floors keep the divisions below finite when a curve has a zero extremum slip, or an
    // asymptote at or before its extremum.
    const double exSlip = std::max(1e-6, static_cast<double>(c.extremumSlip));
    const double asSlip = std::max(exSlip + 1e-6, static_cast<double>(c.asymptoteSlip));
    double v;
    if (x < exSlip) {
        const double f = x / exSlip;
        // With the default forward curve, slip 0.2 gives f = 0.5 and 1 * 0.5 * 1.5 = 0.75. At f =
        // 1 the value is the extremum itself.
        v = c.extremumValue * f * (2 - f);
    } else if (x < asSlip) {
        const double f = (x - exSlip) / (asSlip - exSlip);
        // Slip 0.6 on the same curve gives f = 0.5, a blend of 0.5 and the value 1 - 0.5 * 0.5 =
        // 0.75.
        v = c.extremumValue + (c.asymptoteValue - c.extremumValue) * f * f * (3 - 2 * f);
    } else {
        v = c.asymptoteValue;
    }
    return v * c.stiffness;
}

double curveSlope(const WheelFrictionCurve& c, double slip) {
    const double x = std::fabs(slip);
    const double exSlip = std::max(1e-6, static_cast<double>(c.extremumSlip));
    const double asSlip = std::max(exSlip + 1e-6, static_cast<double>(c.asymptoteSlip));
    double d = 0;
    if (x < exSlip) {
        const double f = x / exSlip;
        d = c.extremumValue * (2 - 2 * f) / exSlip;
    } else if (x < asSlip) {
        const double f = (x - exSlip) / (asSlip - exSlip);
        d = (c.asymptoteValue - c.extremumValue) * 6 * f * (1 - f) / (asSlip - exSlip);
    }
    return d * c.stiffness;
}

double curvePeak(const WheelFrictionCurve& c) {
    return std::max(0.0, static_cast<double>(std::max(c.extremumValue, c.asymptoteValue)) * c.stiffness);
}

double spinAfter(double omega, double dt, double netTorque, double brakeTorque, double inertia) {
    const double free = omega + dt * netTorque / inertia;
    const double brake = dt * std::max(0.0, brakeTorque) / inertia;
    // A brake able to remove more spin than there is stops the wheel at exactly zero. At 2 rad/s,
    // 500 N m on an inertia of 2.5 over 0.02 s could remove 4 rad/s, so the result is 0, not -2.
    if (std::fabs(free) <= brake) return 0.0;
    return free - std::copysign(brake, free);
}

namespace {

// curveValue and curveSlope in one pass (the same arithmetic), for the solver's inner loop.
inline double curveValueSlope(const WheelFrictionCurve& c, double slip, double& slope) {
    const double x = std::fabs(slip);
    const double exSlip = std::max(1e-6, static_cast<double>(c.extremumSlip));
    const double asSlip = std::max(exSlip + 1e-6, static_cast<double>(c.asymptoteSlip));
    double v, d = 0;
    if (x < exSlip) {
        const double f = x / exSlip;
        v = c.extremumValue * f * (2 - f);
        d = c.extremumValue * (2 - 2 * f) / exSlip;
    } else if (x < asSlip) {
        const double f = (x - exSlip) / (asSlip - exSlip);
        v = c.extremumValue + (c.asymptoteValue - c.extremumValue) * f * f * (3 - 2 * f);
        d = (c.asymptoteValue - c.extremumValue) * 6 * f * (1 - f) / (asSlip - exSlip);
    } else {
        v = c.asymptoteValue;
    }
    slope = d * c.stiffness;
    return v * c.stiffness;
}

// Root of a strictly falling function R on [lo, hi] with R(lo) >= 0 >= R(hi): Newton steps kept
// inside the bracket, bisection where Newton would leave it.
template <class F>
double fallingRoot(F&& residual, double lo, double hi, double start) {
    double x = std::clamp(start, lo, hi);
    // The cap bounds the cost. Forty halvings alone would bring a bracket 100 wide below the 1e-10
    // tolerance.
    for (int i = 0; i < 40; ++i) {
        double slope = 0;
        const double r = residual(x, slope);
        if (std::fabs(r) < 1e-9) return x;
        if (r > 0) lo = x;
        else hi = x;
        double next = slope < 0 ? x - r / slope : 0.5 * (lo + hi);
        // Written as a negation so that a NaN step also falls back to bisection.
        if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
        if (hi - lo < 1e-10) return next;
        x = next;
    }
    return x;
}

}  // namespace

TyreOutput solveTyre(const TyreInput& in, const WheelFrictionCurve& forward, const WheelFrictionCurve& sideways) {
    TyreOutput out;
    const double r = in.radius, I = in.inertia, dt = in.dt, N = std::max(0.0, in.load);
    // The floor keeps slip finite near standstill: at 0.1 m/s a slip velocity of 0.03 counts as
    // slip 0.1, not 0.3.
    const double den = std::max(std::fabs(in.vx), kMinSlipSpeed);
    const double mx = std::max(1e-6, in.massForward), my = std::max(1e-6, in.massSideways);

    // Longitudinal.
    auto force = [&](double u, double& dForce) {
        const double s = u / den;
        double slope;
        const double value = curveValueSlope(forward, s, slope);
        dForce = N * slope / den;
        return std::copysign(N * value, s);
    };
    auto longitudinal = [&](double u, double& slope) {
        double dF = 0;
        const double F = force(u, dF);
        const double freeSpin = in.omega + dt * (in.motorTorque - F * r) / I;
        const double brake = dt * std::max(0.0, in.brakeTorque) / I;
        double w1, dw1 = 0;
        // A wheel held by its brake has zero spin whatever the tyre force, so its part of the
        // slope is zero as well.
        if (std::fabs(freeSpin) <= brake) {
            w1 = 0;
        } else {
            w1 = freeSpin - std::copysign(brake, freeSpin);
            dw1 = -dt * r / I * dF;
        }
        const double v1 = in.vx + F * dt / mx;
        slope = r * dw1 - dt / mx * dF - 1.0;
        return w1 * r - v1 - u;
    };
    const double Fmax = N * curvePeak(forward);
    // Sums the largest possible change of each term under a force up to Fmax, so the residual has
    // opposite signs at the two ends.
    const double bound = std::fabs(in.omega * r) + std::fabs(in.vx) + dt * r * (std::fabs(in.motorTorque) + Fmax * r) / I
        + Fmax * dt / mx + 1.0;
    const double u = fallingRoot(longitudinal, -bound, bound, in.omega * r - in.vx);
    double dF = 0;
    double Fx = force(u, dF);
    out.forwardSlip = u / den;

    // Sideways: the force opposes the sideways velocity left at the end of the step.
    auto lateral = [&](double v, double& slope) {
        const double s = v / den;
        double gradient;
        const double value = curveValueSlope(sideways, s, gradient);
        const double F = -std::copysign(N * value, s);
        const double dFy = -N * gradient / den;
        slope = dFy * dt / my - 1.0;
        return in.vy + F * dt / my - v;
    };
    // The force only opposes the motion, so the remaining speed lies between 0 and vy. The small
    // extra keeps the bracket open at vy = 0.
    const double vBound = std::fabs(in.vy) + 1e-9;
    const double v = fallingRoot(lateral, -vBound, vBound, in.vy);
    double Fy = -std::copysign(N * curveValue(sideways, v / den), v / den);
    out.sidewaysSlip = v / den;

    // Friction ellipse: the pair never exceeds the larger peak of the two curves.
    const double mu = std::max(curvePeak(forward), curvePeak(sideways)) * N;
    const double magnitude = std::hypot(Fx, Fy);
    if (magnitude > mu && magnitude > 0) {
        // Both forces shrink by one factor, which keeps their direction: 800 N and 800 N under a
        // limit of 1000 N become about 707 N each.
        const double k = mu / magnitude;
        Fx *= k;
        Fy *= k;
    }
    out.forceForward = Fx;
    out.forceSideways = Fy;
    // The spin is worked out again because Fx may have been reduced above; wheel and body must
    // feel the same force.
    out.omega = spinAfter(in.omega, dt, in.motorTorque - Fx * r, in.brakeTorque, I);
    return out;
}

}  // namespace rc::physics_detail
