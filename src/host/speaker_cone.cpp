#include "host/speaker_cone.h"

#include <cmath>
#include <complex>

namespace {

constexpr double kPi = 3.14159265358979323846;
// A third-order Butterworth is a first-order section and a second-order one
// of this quality; a second-order Butterworth is one of the other.
constexpr double kThirdOrderQ = 1.0;
constexpr double kSecondOrderQ = 0.70710678118654752440;
// Below this the tail is a millionth of a millionth of the wave: gone.
constexpr double kStill = 1e-12;

// The analogue corner prewarped: tan(pi f / rate).
double Warp(double hz, int sampleRate) {
  return std::tan(kPi * hz / sampleRate);
}

// The high-passes by the bilinear transform, their corners prewarped: it
// squeezes only the top of the band, where a high-pass passes everything
// anyway, so they follow the analogue ones closely from 50 Hz up.
ConeSection FirstOrderHighPass(double hz, int sampleRate) {
  const double k = Warp(hz, sampleRate);
  const double norm = 1 / (1 + k);
  return {norm, -norm, 0, (k - 1) * norm, 0};
}

ConeSection SecondOrderHighPass(double hz, double q, int sampleRate) {
  const double k = Warp(hz, sampleRate);
  const double norm = 1 / (1 + k / q + k * k);
  return {norm, -2 * norm, norm, 2 * (k * k - 1) * norm, (1 - k / q + k * k) * norm};
}

// The low-pass cannot be carried over that way: squeezed towards half the
// rate, a 4.3 kHz corner falls off far too steeply above it (at 12 kHz
// 5.5 dB too low at 48 kHz, 7 at 44.1 kHz). Its poles are the analogue ones mapped by
// z = e^(sT), and a numerator b0 + b1 z^-1 makes the magnitude the analogue
// one at DC (1) and at the corner w0 (cornerPower, squared), after Vicanek,
// "Matched Second Order Digital Filters" (2016). On the unit circle a
// squared magnitude of b0 + b1 z^-1 + b2 z^-2 is B0 p0 + B1 p1 + B2 p2, with
// p1 = sin^2(w/2), p0 = 1 - p1, p2 = 4 p0 p1, B0 = (b0 + b1 + b2)^2 (DC),
// B1 = (b0 - b1 + b2)^2 (half the rate) and B2 = -4 b0 b2; likewise for the
// denominator 1 + a1 z^-1 + a2 z^-2.
ConeSection MatchedLowPass(double a1, double a2, double w0, double cornerPower) {
  const double s = std::sin(w0 / 2);
  const double p1 = s * s;
  const double p0 = 1 - p1;
  const double a0Sum = 1 + a1 + a2;
  const double a1Sum = 1 - a1 + a2;
  const double denominator = a0Sum * a0Sum * p0 + a1Sum * a1Sum * p1 - 16 * a2 * p0 * p1;
  // b2 = 0, so B2 = 0: B0 for DC, B1 from the corner.
  const double b1Power = (cornerPower * denominator - a0Sum * a0Sum * p0) / p1;
  const double b0 = (a0Sum + std::sqrt(b1Power)) / 2;
  return {b0, a0Sum - b0, 0, a1, a2};
}

// A first-order low-pass: its pole s = -w0, half the power at the corner.
ConeSection FirstOrderLowPass(double hz, int sampleRate) {
  const double w0 = 2 * kPi * hz / sampleRate;
  return MatchedLowPass(-std::exp(-w0), 0, w0, 0.5);
}

// A second-order low-pass of quality q (q >= 1/2): its poles
// s = w0 (-zeta +- j sqrt(1 - zeta^2)) with zeta = 1 / 2q, q^2 the power at
// the corner.
ConeSection SecondOrderLowPass(double hz, double q, int sampleRate) {
  const double w0 = 2 * kPi * hz / sampleRate;
  const double zeta = 1 / (2 * q);
  const double radius = std::exp(-zeta * w0);
  return MatchedLowPass(-2 * radius * std::cos(std::sqrt(1 - zeta * zeta) * w0), radius * radius,
                        w0, q * q);
}

// A Butterworth of the given order at w (the frequency over the corner).
double ButterworthDb(double w, int order, bool highPass) {
  const double r = highPass ? 1 / w : w;
  return -10 * std::log10(1 + std::pow(r, 2 * order));
}

}  // namespace

ConeDesign DesignCone(int sampleRate) {
  return {{FirstOrderHighPass(kConeHighPassHz, sampleRate),
           SecondOrderHighPass(kConeHighPassHz, kThirdOrderQ, sampleRate),
           FirstOrderLowPass(kConeLowPassHz, sampleRate),
           SecondOrderLowPass(kConeLowPassHz, kThirdOrderQ, sampleRate),
           SecondOrderHighPass(kConeDcBlockHz, kSecondOrderQ, sampleRate)}};
}

// The sections' own response: the product of their H(e^jw).
double ConeResponseDb(double hz, int sampleRate) {
  const std::complex<double> z1 = std::polar(1.0, -2 * kPi * hz / sampleRate);
  const std::complex<double> z2 = z1 * z1;
  std::complex<double> h = 1;
  for (const ConeSection& s : DesignCone(sampleRate).sections) {
    h *= (s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 + s.a1 * z1 + s.a2 * z2);
  }
  return 20 * std::log10(std::abs(h));
}

double AnalogueConeResponseDb(double hz) {
  return ButterworthDb(hz / kConeHighPassHz, 3, true) +
         ButterworthDb(hz / kConeLowPassHz, 3, false) + ButterworthDb(hz / kConeDcBlockHz, 2, true);
}

void SpeakerCone::Start(int sampleRate) {
  design = DesignCone(sampleRate);
  Rest();
}

double SpeakerCone::Step(double in) {
  double x = in;
  for (int i = 0; i < kConeSections; ++i) {
    const ConeSection& s = design.sections[i];
    const double y = s.b0 * x + z1[i];
    z1[i] = s.b1 * x - s.a1 * y + z2[i];
    z2[i] = s.b2 * x - s.a2 * y;
    x = y;
  }
  return x;
}

void SpeakerCone::Rest() {
  for (int i = 0; i < kConeSections; ++i) z1[i] = z2[i] = 0;
}

bool SpeakerCone::Still() const {
  for (int i = 0; i < kConeSections; ++i) {
    if (std::fabs(z1[i]) > kStill || std::fabs(z2[i]) > kStill) return false;
  }
  return true;
}
