// Makes the legs of the four walk clips (assets/animation/Walk*.json) from one rule, so that
// the stance foot stays where it was put down while the body moves at its walking speed:
//
//   walk_clips ASSETS_DIR           rewrite the clips
//   walk_clips --check ASSETS_DIR   exit 1 (saying which) when a clip is not what the rule makes
//
// The rule, per walk (its speed is the player's: 6 m/s forward, 6 / 1.5 back, 6 / 1.7 to a
// side). In the hips' frame each foot goes round a loop once per clip length T:
// - stance, a fraction `stance` of T: on the ground, moving back along the walk at the
//   walking speed, over a stride of speed x stance x T;
// - swing, the rest: lifted by `lift` (its shape set by `liftPeak` and `liftShape`) and
//   brought forward, leaving and meeting the ground moving back at the walking speed, so a
//   touchdown a little early or late still lands a still foot.
// The feet are half a period apart. Each key's leg angles come from the foot's place by
// inverse kinematics of the thigh (0.4 m) and the shank (0.4 m) below a hip joint
// `hipHeight` above the floor; the foot is kept flat. The lengths, stance shares, heights
// and lifts were found by walking the real humanoid and measuring its feet (they absorb
// how the drives lag behind the pose); `sweepGain` scales the stride the legs are asked
// for against the one the body covers. Tracks of the other bones are kept, their key
// times scaled to the clip's new length.
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using json = nlohmann::ordered_json;

constexpr double kPi = 3.14159265358979323846;
constexpr double kThigh = 0.4, kShank = 0.4;
constexpr double kAnkleOverSole = 0.08;
constexpr int kKeys = 24;

struct V3 {
  double x, y, z;
};
struct Q {
  double x, y, z, w;
};

Q mul(Q a, Q b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
Q inverse(Q q) { return {-q.x, -q.y, -q.z, q.w}; }
Q axisAngle(double degrees, V3 axis) {
  const double h = degrees * kPi / 360, s = std::sin(h);
  return {axis.x * s, axis.y * s, axis.z * s, std::cos(h)};
}
// The engine's order: Z first, then X, then Y.
Q euler(double x, double y, double z) {
  return mul(mul(axisAngle(y, {0, 1, 0}), axisAngle(x, {1, 0, 0})), axisAngle(z, {0, 0, 1}));
}
V3 rotate(Q q, V3 v) {
  const Q r = mul(mul(q, Q{v.x, v.y, v.z, 0}), inverse(q));
  return {r.x, r.y, r.z};
}

enum class Kind { Forward, Backward, Right, Left };

struct Gait {
  const char* clip;
  Kind kind;
  double speed, period, stance, hipHeight, lift, liftPeak, liftShape, sweepGain, outward;
};

// In every walk the left foot is half a period behind the right one.
const Gait kGaits[] = {
    {"WalkForward", Kind::Forward, 6.0, 0.36, 0.274, 0.707, 0.23, 1.078, 1.629, 0.983, 0},
    {"WalkBackward", Kind::Backward, 6.0 / 1.5, 0.356, 0.34, 0.712, 0.129, 1.51, 0.95, 0.92, 0},
    {"WalkRight", Kind::Right, 6.0 / 1.7, 0.32, 0.245, 0.763, 0.172, 1.392, 1.128, 0.908, -0.035},
    {"WalkLeft", Kind::Left, 6.0 / 1.7, 0.32, 0.278, 0.756, 0.155, 1.443, 1.117, 0.934, -0.033},
};

// The foot along the walk (hips' frame, + ahead) and its lift, at time t.
void footPath(const Gait& g, double t, double phase, double& along, double& lift) {
  const double T = g.period, stride = g.speed * g.stance * T, v = g.speed;
  const double u = std::fmod(t / T - phase + 2, 1.0);
  if (u < g.stance) {
    along = stride / 2 - v * u * T;
    lift = 0;
    return;
  }
  const double a = (u - g.stance) / (1 - g.stance), swing = (1 - g.stance) * T;
  // Speed along the walk -v + A sin^2(pi a), A making the loop close.
  const double A = 2 * v * T / swing;
  along = -stride / 2 + (-v * a + A * (a / 2 - std::sin(2 * kPi * a) / (4 * kPi))) * swing;
  lift = g.lift * std::pow(std::sin(kPi * std::pow(a, g.liftPeak)), g.liftShape);
}

// Ankle below the hip joint for thigh (x, 0, z) and knee (k, 0, 0), in degrees.
V3 ankle(const std::array<double, 3>& p) {
  const Q thigh = euler(p[0], 0, p[1]), knee = euler(p[2], 0, 0);
  const V3 a = rotate(thigh, {0, -kThigh, 0}), b = rotate(mul(thigh, knee), {0, -kShank, 0});
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}

// Damped Newton from the previous key's angles; the knee bends one way only.
std::array<double, 3> solve(V3 target, std::array<double, 3> p) {
  for (int it = 0; it < 60; ++it) {
    const V3 f = ankle(p);
    const double e[3] = {f.x - target.x, f.y - target.y, f.z - target.z};
    if (e[0] * e[0] + e[1] * e[1] + e[2] * e[2] < 1e-12) break;
    double J[3][3];  // J[i][j] = d ankle_i / d p_j
    for (int j = 0; j < 3; ++j) {
      auto q = p;
      q[j] += 1e-3;
      const V3 g = ankle(q);
      J[0][j] = (g.x - f.x) / 1e-3;
      J[1][j] = (g.y - f.y) / 1e-3;
      J[2][j] = (g.z - f.z) / 1e-3;
    }
    double M[3][4];
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        M[i][j] = i == j ? 1e-4 : 0;
        for (int k = 0; k < 3; ++k) M[i][j] += J[k][i] * J[k][j];
      }
      M[i][3] = 0;
      for (int k = 0; k < 3; ++k) M[i][3] -= J[k][i] * e[k];
    }
    for (int c = 0; c < 3; ++c) {
      int pivot = c;
      for (int r = c + 1; r < 3; ++r)
        if (std::fabs(M[r][c]) > std::fabs(M[pivot][c])) pivot = r;
      for (int k = 0; k < 4; ++k) std::swap(M[c][k], M[pivot][k]);
      for (int r = 0; r < 3; ++r) {
        if (r == c) continue;
        const double m = M[r][c] / M[c][c];
        for (int k = c; k < 4; ++k) M[r][k] -= m * M[c][k];
      }
    }
    for (int i = 0; i < 3; ++i) p[i] += M[i][3] / M[i][i];
    p[2] = std::max(p[2], 0.0);
  }
  return p;
}

// To `places` decimals, as the nearest double to that decimal (so it prints short).
double round(double v, int places) {
  const double scale = std::pow(10.0, places);
  return std::round(v * scale) / scale + 0.0;
}

json quaternion(Q q) {
  const double n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  const double s = q.w < 0 ? -1 / n : 1 / n;
  return json::array({round(q.x * s, 5), round(q.y * s, 5), round(q.z * s, 5), round(q.w * s, 5)});
}

// The leg tracks of one walk: bone name -> keys.
std::vector<std::pair<std::string, json>> legs(const Gait& g) {
  std::vector<std::pair<std::string, json>> out;
  const double stride = g.speed * g.stance * g.period;
  for (const auto& [side, sx, phase] : {std::tuple{"L", -1.0, 0.5}, std::tuple{"R", 1.0, 0.0}}) {
    json thigh = json::array(), knee = json::array(), foot = json::array();
    std::array<double, 3> p{0, 0, 10};
    for (int i = 0; i < kKeys; ++i) {
      const double t = g.period * i / kKeys;
      double along, lift;
      footPath(g, t, phase, along, lift);
      along *= g.sweepGain;
      const double y = -(g.hipHeight - kAnkleOverSole - lift);
      V3 target{0, y, along};
      if (g.kind == Kind::Backward) target.z = -along;
      if (g.kind == Kind::Right || g.kind == Kind::Left) {
        // Each foot's stance sweeps across the walk from its leading end: moving right, the
        // right foot works outside its hip and the left one inside, so they never cross;
        // moving left, the other way round.
        const double lead = g.kind == Kind::Right ? 1 : -1;
        const double across = lead * along + (sx * lead > 0 ? lead : -lead) * stride / 2;
        target = {across + sx * g.outward, y, 0};
      }
      p = solve(target, p);
      const Q qt = euler(p[0], 0, p[1]), qk = euler(p[2], 0, 0);
      const double time = round(t, 4);
      thigh.push_back({{"time", time}, {"rotation", quaternion(qt)}});
      knee.push_back({{"time", time}, {"rotation", quaternion(qk)}});
      foot.push_back({{"time", time}, {"rotation", quaternion(inverse(mul(qt, qk)))}});
    }
    out.emplace_back(std::string("UpperLeg") + side, thigh);
    out.emplace_back(std::string("LowerLeg") + side, knee);
    out.emplace_back(std::string("Foot") + side, foot);
  }
  return out;
}

std::string text(const json& clip) {
  std::ostringstream s;
  s << "{\n  \"length\": " << clip["length"].dump() << ",\n  \"loop\": true,\n  \"bones\": [\n";
  for (size_t i = 0; i < clip["bones"].size(); ++i)
    s << "    " << clip["bones"][i].dump() << (i + 1 < clip["bones"].size() ? ",\n" : "\n");
  s << "  ]\n}\n";
  return s.str();
}

// The walk's clip: its legs by the rule, the other bones' tracks from `old` rescaled.
json make(const Gait& g, const json& old) {
  const double scale = g.period / old.at("length").get<double>();
  const auto legTracks = legs(g);
  json clip{{"length", g.period}, {"loop", true}, {"bones", json::array()}};
  for (const json& bone : old.at("bones")) {
    const std::string name = bone.at("bone");
    json rotations;
    for (const auto& [legBone, keys] : legTracks)
      if (legBone == name) rotations = keys;
    if (rotations.is_null()) {
      rotations = bone.at("rotations");
      for (json& key : rotations) key["time"] = round(key.at("time").get<double>() * scale, 4);
    }
    clip["bones"].push_back({{"bone", name}, {"rotations", rotations}});
  }
  return clip;
}

bool readFile(const std::string& path, std::string& out) {
  std::ifstream in(path);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool check = argc == 3 && std::string(argv[1]) == "--check";
  if (!(argc == 2 || check)) {
    std::fprintf(stderr, "usage: walk_clips [--check] ASSETS_DIR\n");
    return 2;
  }
  const std::string dir = std::string(argv[argc - 1]) + "/animation/";
  std::vector<std::pair<std::string, std::string>> clips;  // file, text
  for (const Gait& g : kGaits) {
    std::string old;
    if (!readFile(dir + g.clip + ".json", old)) {
      std::fprintf(stderr, "walk_clips: cannot read %s%s.json\n", dir.c_str(), g.clip);
      return 2;
    }
    const json clip = make(g, json::parse(old));
    clips.emplace_back(std::string(g.clip) + ".json", text(clip));
  }

  int stale = 0;
  for (const auto& [file, made] : clips) {
    if (check) {
      std::string now;
      if (!readFile(dir + file, now) || now != made) {
        std::fprintf(stderr, "walk_clips: %s%s is not what the walk rule makes\n", dir.c_str(), file.c_str());
        ++stale;
      }
      continue;
    }
    std::ofstream(dir + file) << made;
  }
  return stale ? 1 : 0;
}
