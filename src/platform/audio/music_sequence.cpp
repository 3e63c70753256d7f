/*
 * Reads a music track from JSON and makes its sound, either as one whole loop or frame by frame.
 * Parsing goes from instruments to patterns to the sequence, each step needing the one before, and
 * ends in a flat list of notes with absolute steps. MusicSequence::render makes each distinct note
 * once and mixes the results into a buffer. MusicStream::prepare instead builds a shared, constant
 * Track, and each stream keeps its own position and set of sounding cursors over it. Both ways
 * wrap sounds that ring past the end onto the start, so the loop has no seam.
 */
#include "audio/music_sequence.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <tuple>
#include <nlohmann/json.hpp>

#include "core/parallel.h"
#include "net/json_reader.h"
#include "scene/asset_ref.h"

namespace rr {

namespace {

using json = nlohmann::json;

constexpr int kMaxPatternSteps = 1024;
constexpr size_t kMaxLines = 64;

// A missing key counts as success and leaves `out` alone, so callers set the default first. `out`
// is also untouched on an error.
bool numberIn(const json& object, const char* key, double& out, double lo, double hi, const std::string& where,
              std::string& error) {
  auto it = object.find(key);
  if (it == object.end()) return true;
  if (!it->is_number() || !std::isfinite(it->get<double>())) {
    error = where + key + ": expected a number";
    return false;
  }
  const double v = it->get<double>();
  if (v < lo || v > hi) {
    error = where + key + ": " + std::to_string(v) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi);
    return false;
  }
  out = v;
  return true;
}

bool onlyKnown(const json& object, std::initializer_list<const char*> keys, const std::string& where,
               std::string& error) {
  for (auto it = object.begin(); it != object.end(); ++it)
    if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; })) {
      error = where + it.key() + ": unknown member";
      return false;
    }
  return true;
}

// One pattern's notes, with steps counted from the pattern's start.
struct Pattern {
  int steps = 0;
  std::vector<MusicNote> notes;
};

bool parseInstrument(const json& j, const std::string& name, int sampleRate, MusicInstrument& out,
                     const MusicSequence::RecipeReader& readRecipe, std::string& error) {
  const std::string where = "instruments." + name + ".";
  if (!j.is_object()) {
    // `where` ends in a dot for naming members; it is cut off when the message is about the
    // instrument itself.
    error = where.substr(0, where.size() - 1) + ": expected an object";
    return false;
  }
  if (!onlyKnown(j, {"voices", "recipe", "root", "release", "gain"}, where, error)) return false;
  out.name = name;
  // The two sides are equal when both members are given or when neither is, and both cases are
  // errors.
  if (j.contains("voices") == j.contains("recipe")) {
    error = where.substr(0, where.size() - 1) + ": give either voices or recipe";
    return false;
  }
  SoundRecipe recipe;
  std::string why;
  if (j.contains("voices")) {
    // The voices are a recipe of their own, checked by the recipe reader.
    json wrapped = {{"sampleRate", sampleRate}, {"voices", j["voices"]}};
    // The wrapper carries the track's own sample rate, so the voices are read for the rate they
    // will be rendered at.
    if (!SoundRecipe::parse(wrapped.dump(), recipe, why)) {
      error = where + why;
      return false;
    }
  } else {
    if (!j["recipe"].is_string()) {
      error = where + "recipe: expected an asset path";
      return false;
    }
    if (!readRecipe(j["recipe"].get<std::string>(), recipe, why)) {
      error = where + "recipe: " + why;
      return false;
    }
  }
  // Only the voices and the gain are taken over. A recipe asset's own sample rate is dropped,
  // since noteRecipe() sets the track's.
  out.voices = recipe.voices;
  out.gain = recipe.gain;
  double gain = 1;
  if (!numberIn(j, "release", out.release, 0, SoundRecipe::kMaxLength, where, error) ||
      !numberIn(j, "gain", gain, 0, 4, where, error))
    return false;
  // The two gains multiply: a recipe at 0.5 with an instrument gain of 2 comes out at 1.
  out.gain *= gain;
  // The root is the pitch the voices are written at, as a name such as "A4" or as a frequency in
  // Hz. It is at least 1 Hz when given as a number, because note frequencies are divided by it.
  if (auto root = j.find("root"); root != j.end()) {
    if (root->is_string()) {
      if (!parsePitch(root->get<std::string>(), out.root)) {
        error = where + "root: " + root->dump() + " is not a pitch";
        return false;
      }
    } else if (!numberIn(j, "root", out.root, 1, sampleRate / 2.0, where, error)) {
      return false;
    }
  }
  return true;
}

// The highest frequency a voice reaches at `ratio` times its written pitch.
double highest(const MusicInstrument& instrument, double ratio) {
  double top = 0;
  // Noise does not count towards the limit, so an instrument made of noise alone yields 0 and
  // passes the pitch check in parseLine() at every pitch.
  for (const SoundVoice& v : instrument.voices)
    if (v.wave != SoundVoice::Wave::Noise) top = std::max({top, v.frequency * ratio, v.frequencyEnd * ratio});
  return top;
}

// Reads one line of notes as tokens split by white space, each taking one step except "|", which
// takes none. A pitch or "x" (the root) starts a note, "-" makes the last note a step longer and
// "." is a rest. With four steps, "C4 - | . x" gives C4 at step 0 lasting 2 steps, a rest at step
// 2 and the root at step 3. Notes are appended to `out`, which may already hold those of earlier
// lines.
bool parseLine(const json& j, const std::string& where, int steps, const std::vector<MusicInstrument>& instruments,
               int sampleRate, std::vector<MusicNote>& out, std::string& error) {
  if (!j.is_object()) {
    error = where + ": expected an object";
    return false;
  }
  if (!onlyKnown(j, {"instrument", "notes", "gain"}, where + ".", error)) return false;
  auto inst = j.find("instrument");
  if (inst == j.end() || !inst->is_string()) {
    error = where + ".instrument: expected an instrument's name";
    return false;
  }
  int index = -1;
  for (size_t i = 0; i < instruments.size(); ++i)
    if (instruments[i].name == inst->get<std::string>()) index = static_cast<int>(i);
  if (index < 0) {
    error = where + ".instrument: no instrument \"" + inst->get<std::string>() + "\"";
    return false;
  }
  double gain = 1;
  if (!numberIn(j, "gain", gain, 0, 4, where + ".", error)) return false;
  auto notes = j.find("notes");
  if (notes == j.end() || !notes->is_string()) {
    error = where + ".notes: expected a text of steps";
    return false;
  }
  const std::string text = notes->get<std::string>();
  const MusicInstrument& instrument = instruments[static_cast<size_t>(index)];
  int step = 0;
  // Points into `out`, so it is good only until the next push_back, which sets it anew straight
  // away. It starts null and a rest clears it, so "-" cannot stretch a note across a rest or one
  // from an earlier line.
  MusicNote* last = nullptr;
  size_t at = 0;
  while (at < text.size()) {
    if (std::isspace(static_cast<unsigned char>(text[at]))) {
      ++at;
      continue;
    }
    size_t end = at;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
    const std::string token = text.substr(at, end - at);
    at = end;
    if (token == "|") continue;
    const std::string here = where + ".notes: step " + std::to_string(step + 1);
    // Checked before the token is read, so a surplus token is reported as such even if it is not a
    // valid pitch.
    if (step >= steps) {
      error = where + ".notes: more than the pattern's " + std::to_string(steps) + " steps";
      return false;
    }
    if (token == ".") {
      last = nullptr;
    } else if (token == "-") {
      if (!last) {
        error = here + ": \"-\" holds nothing";
        return false;
      }
      ++last->steps;
    } else {
      double frequency = instrument.root;
      if (token != "x" && !parsePitch(token, frequency)) {
        error = here + ": \"" + token + "\" is not a pitch, x, - or .";
        return false;
      }
      // Frequencies must stay below half the sample rate. With a root of 440 Hz, a note at 880 Hz
      // doubles the voices, so a sweep up to 13000 Hz would reach 26000 Hz and be refused at a
      // rate of 48000.
      if (highest(instrument, frequency / instrument.root) >= sampleRate / 2.0) {
        error = here + ": " + token + " is too high for " + instrument.name + " at " + std::to_string(sampleRate) + " Hz";
        return false;
      }
      out.push_back(MusicNote{index, step, 1, frequency, gain});
      last = &out.back();
    }
    ++step;
  }
  // A short line is an error as well; rests must be written out, which catches miscounted lines.
  if (step != steps) {
    error = where + ".notes: " + std::to_string(step) + " steps where the pattern has " + std::to_string(steps);
    return false;
  }
  return true;
}

bool parsePattern(const json& j, const std::string& name, const std::vector<MusicInstrument>& instruments,
                  int sampleRate, Pattern& out, std::string& error) {
  const std::string where = "patterns." + name;
  if (!j.is_object()) {
    error = where + ": expected an object";
    return false;
  }
  if (!onlyKnown(j, {"steps", "lines"}, where + ".", error)) return false;
  auto steps = j.find("steps");
  if (steps == j.end() || !steps->is_number_integer() || steps->get<int>() < 1 ||
      steps->get<int>() > kMaxPatternSteps) {
    error = where + ".steps: expected a whole number 1.." + std::to_string(kMaxPatternSteps);
    return false;
  }
  // Set before the lines are read, because each line is checked against it.
  out.steps = steps->get<int>();
  auto lines = j.find("lines");
  if (lines == j.end() || !lines->is_array() || lines->empty() || lines->size() > kMaxLines) {
    error = where + ".lines: expected 1.." + std::to_string(kMaxLines) + " lines";
    return false;
  }
  // Every line counts its steps from 0 and adds to the same list, so the lines of a pattern sound
  // together.
  for (size_t i = 0; i < lines->size(); ++i)
    if (!parseLine((*lines)[i], where + ".lines[" + std::to_string(i) + "]", out.steps, instruments, sampleRate,
                   out.notes, error))
      return false;
  return true;
}

}  // namespace

// Takes a capital letter A to G, an optional "#" or "b" and a one-digit octave from -1 to 9, and
// leaves `frequency` alone on failure. "A4" is semitone 9 in octave 4, so (4 + 1) * 12 + 9 = 69
// and 440 Hz. "Cb4" has semitone -1 and gives 59, the same pitch as "B3".
bool parsePitch(std::string_view name, double& frequency) {
  static const int semitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return false;
  int semitone = semitones[name[0] - 'A'];
  size_t at = 1;
  if (name[at] == '#') ++semitone, ++at;
  else if (name[at] == 'b') --semitone, ++at;
  bool negative = at < name.size() && name[at] == '-';
  if (negative) ++at;
  // The length test comes first and guards the reads after it: for "A#" `at` is already at the
  // end, and the test fails before name[at] is read.
  if (at + 1 != name.size() || name[at] < '0' || name[at] > '9') return false;
  const int octave = (negative ? -1 : 1) * (name[at] - '0');
  if (octave < -1) return false;
  const int midi = (octave + 1) * 12 + semitone;
  frequency = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
  return true;
}

bool MusicSequence::readAssetRecipe(const std::string& path, SoundRecipe& out, std::string& error) {
  std::string file, text;
  if (!Assets::resolve(path, file, error)) return false;
  if (!Assets::readFile(file, text)) {
    error = path + ": cannot be read";
    return false;
  }
  if (!SoundRecipe::parse(text, out, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

bool MusicSequence::looksLikeMusic(std::string_view text) {
  json doc;
  JsonReadProblem problem;
  return readJson(text, doc, problem) && doc.is_object() && doc.contains("sequence");
}

bool MusicSequence::parse(std::string_view text, MusicSequence& out, std::string& error, const RecipeReader& readRecipe) {
  json doc;
  JsonReadProblem problem;
  if (!readJson(text, doc, problem)) {
    error = problem.syntax ? "not valid JSON " + problem.message() : problem.message();
    return false;
  }
  if (!doc.is_object()) {
    error = "expected an object";
    return false;
  }
  if (!onlyKnown(doc, {"tempo", "stepsPerBeat", "sampleRate", "gain", "instruments", "patterns", "sequence"}, "",
                 error))
    return false;
  MusicSequence m;
  // Both whole numbers are read as doubles so that they share numberIn()'s range check and a
  // fraction such as 4.5 can be refused below instead of being cut to 4.
  double stepsPerBeat = m.stepsPerBeat, rate = m.sampleRate;
  if (!doc.contains("tempo")) {
    error = "tempo: expected beats per minute";
    return false;
  }
  if (!numberIn(doc, "tempo", m.tempo, 20, 400, "", error) ||
      !numberIn(doc, "stepsPerBeat", stepsPerBeat, 1, 16, "", error) ||
      !numberIn(doc, "sampleRate", rate, 8000, 96000, "", error) || !numberIn(doc, "gain", m.gain, 0, 4, "", error))
    return false;
  if (stepsPerBeat != std::floor(stepsPerBeat) || rate != std::floor(rate)) {
    error = std::string(stepsPerBeat != std::floor(stepsPerBeat) ? "stepsPerBeat" : "sampleRate") +
            ": expected a whole number";
    return false;
  }
  m.stepsPerBeat = static_cast<int>(stepsPerBeat);
  m.sampleRate = static_cast<int>(rate);

  auto instruments = doc.find("instruments");
  if (instruments == doc.end() || !instruments->is_object() || instruments->empty()) {
    error = "instruments: expected an object of named instruments";
    return false;
  }
  // The instruments must be complete before the patterns are read: a note stores its instrument as
  // an index into this list, so the order must not change afterwards.
  for (auto it = instruments->begin(); it != instruments->end(); ++it) {
    MusicInstrument instrument;
    if (!parseInstrument(*it, it.key(), m.sampleRate, instrument, readRecipe, error)) return false;
    m.instruments.push_back(std::move(instrument));
  }

  auto patterns = doc.find("patterns");
  if (patterns == doc.end() || !patterns->is_object() || patterns->empty()) {
    error = "patterns: expected an object of named patterns";
    return false;
  }
  std::vector<std::pair<std::string, Pattern>> parsed;
  for (auto it = patterns->begin(); it != patterns->end(); ++it) {
    Pattern p;
    if (!parsePattern(*it, it.key(), m.instruments, m.sampleRate, p, error)) return false;
    parsed.emplace_back(it.key(), std::move(p));
  }
  // The pointers returned lead into `parsed`, which no longer grows from here on.
  auto find = [&](const std::string& name) -> const Pattern* {
    for (auto& [n, p] : parsed)
      if (n == name) return &p;
    return nullptr;
  };

  auto sequence = doc.find("sequence");
  if (!sequence->is_array() || sequence->empty()) {
    error = "sequence: expected a list of sections";
    return false;
  }
  for (size_t s = 0; s < sequence->size(); ++s) {
    const std::string where = "sequence[" + std::to_string(s) + "]";
    const json& entry = (*sequence)[s];
    std::vector<const Pattern*> together;
    std::vector<std::string> names;
    // A section is one pattern's name or a list of patterns that play at the same time.
    if (entry.is_string()) {
      names.push_back(entry.get<std::string>());
    } else if (entry.is_array() && !entry.empty() && std::all_of(entry.begin(), entry.end(), [](const json& e) { return e.is_string(); })) {
      for (const json& e : entry) names.push_back(e.get<std::string>());
    } else {
      error = where + ": expected a pattern's name or a list of them";
      return false;
    }
    int longest = 0;
    for (const std::string& name : names) {
      const Pattern* p = find(name);
      if (!p) {
        error = where + ": no pattern \"" + name + "\"";
        return false;
      }
      together.push_back(p);
      longest = std::max(longest, p->steps);
    }
    // Shorter patterns repeat to fill the section, so their steps must divide the longest one's. 8
    // steps beside 16 play twice; 12 beside 16 are refused. This also lets the loop below end
    // exactly on the section's last step.
    for (size_t i = 0; i < together.size(); ++i)
      if (longest % together[i]->steps != 0) {
        error = where + ": \"" + names[i] + "\" (" + std::to_string(together[i]->steps) +
                " steps) does not repeat evenly within " + std::to_string(longest) + " steps";
        return false;
      }
    // Each note is copied, so moving its step does not alter the pattern for later sections. In a
    // section of 16 steps starting at step 32, a pattern of 8 steps with a note at step 3 puts it
    // at 35 and 43.
    for (const Pattern* p : together)
      for (int offset = 0; offset < longest; offset += p->steps)
        for (MusicNote n : p->notes) {
          if (m.notes.size() >= kMaxNotes) {
            error = where + ": more than " + std::to_string(kMaxNotes) + " notes";
            return false;
          }
          n.step += m.totalSteps + offset;
          m.notes.push_back(n);
        }
    m.totalSteps += longest;
    // Tested after each section, so the message names the one that took the track over the limit.
    if (m.length() > kMaxLength) {
      error = where + ": the track is longer than " + std::to_string(static_cast<int>(kMaxLength)) + " s";
      return false;
    }
  }
  // `out` is written only here, so a failed parse leaves the caller's sequence as it was.
  out = std::move(m);
  return true;
}

size_t MusicSequence::loopFrames() const {
  // Rounded once for the whole track, so rounding errors do not add up step by step. 16 steps of
  // 0.125 s at 48000 Hz make 96000 frames.
  return static_cast<size_t>(std::llround(totalSteps * stepSeconds() * sampleRate));
}

// Gives the voices of one note, moved to its pitch and cut at the end of its release. With 2 steps
// of 0.125 s and a release of 0.1 s the end is 0.35 s: a voice starting at 0.3 s keeps at most
// 0.05 s. Neither the note's nor the instrument's gain is put in; the mixing code applies both.
// The result can have no voices.
SoundRecipe MusicSequence::noteRecipe(const MusicNote& note) const {
  const MusicInstrument& inst = instruments[static_cast<size_t>(note.instrument)];
  const double end = note.steps * stepSeconds() + inst.release;
  const double ratio = note.frequency / inst.root;
  SoundRecipe r;
  r.sampleRate = sampleRate;
  for (SoundVoice v : inst.voices) {
    v.length = std::min(v.length, end - v.start);
    // Also drops voices that would start after the note's end, whose length has come out negative.
    if (v.length < 0.001) continue;
    v.frequency *= ratio;
    v.frequencyEnd *= ratio;
    r.voices.push_back(v);
  }
  return r;
}

std::vector<float> MusicSequence::renderNote(const MusicNote& note) const {
  const MusicInstrument& inst = instruments[static_cast<size_t>(note.instrument)];
  const double rate = sampleRate;
  const double held = note.steps * stepSeconds();
  const SoundRecipe r = noteRecipe(note);
  if (r.voices.empty()) return {};
  std::vector<float> samples = r.render();
  // The release: a linear fade from the end of the held steps.
  for (size_t i = static_cast<size_t>(held * rate); i < samples.size(); ++i) {
    const double t = i / rate;
    // The loop starts at a frame rounded down, which may lie just before the end of the hold and
    // must keep its full level. With 0.25 s held and a release of 0.1 s, the sample at 0.30 s is
    // halved. A release of 0 cuts to silence and avoids the division.
    if (t > held)
      samples[i] *= static_cast<float>(inst.release > 0 ? std::max(0.0, 1.0 - (t - held) / inst.release) : 0.0);
  }
  return samples;
}

std::vector<float> MusicSequence::render(unsigned threads) const {
  const size_t total = loopFrames();
  if (total == 0) return {};
  const double rate = sampleRate;
  // Patterns repeat, so the same note comes back often: each distinct one is rendered once,
  // and the distinct ones side by side, since a track's start waits for all of them.
  std::map<std::tuple<int, double, int>, size_t> distinctOf;
  std::vector<const MusicNote*> distinct;
  std::vector<size_t> soundOf(notes.size());
  // The key is instrument, frequency and steps, which is what a note's samples depend on. Gain and
  // position are left out because they are applied while mixing.
  for (size_t i = 0; i < notes.size(); ++i) {
    const MusicNote& n = notes[i];
    // distinct.size() is taken before the push_back, so it is the index the new entry is about to
    // get; a repeated note gets the index stored earlier.
    auto [it, fresh] = distinctOf.try_emplace({n.instrument, n.frequency, n.steps}, distinct.size());
    if (fresh) distinct.push_back(&n);
    soundOf[i] = it->second;
  }
  std::vector<std::vector<float>> sounds(distinct.size());
  // Each job writes only its own slot of a list sized beforehand, so the jobs need no lock.
  forEachParallel(distinct.size(), threads, [&](size_t k) { sounds[k] = renderNote(*distinct[k]); });
  // Mixed in the notes' order, so every sample is the same sum as when rendered one by one.
  std::vector<double> mix(total, 0.0);
  for (size_t n = 0; n < notes.size(); ++n) {
    const MusicNote& note = notes[n];
    const std::vector<float>& samples = sounds[soundOf[n]];
    const size_t start = static_cast<size_t>(std::llround(note.step * stepSeconds() * rate));
    const double gain = note.gain * instruments[static_cast<size_t>(note.instrument)].gain;
    // A sound that runs past the end carries on from the loop's start. In a loop of 96000 frames,
    // 3000 samples from frame 95000 put 1000 at the end and 2000 at the start; a sound longer than
    // the loop goes round again.
    size_t at = start % total;
    for (size_t i = 0; i < samples.size(); ++i) {
      mix[at] += samples[i] * gain;
      if (++at == total) at = 0;
    }
  }
  std::vector<float> out(total);
  // The sum is kept in double and limited only after the track's gain, so loud notes that cancel
  // each other are not clipped on the way.
  for (size_t i = 0; i < total; ++i) out[i] = static_cast<float>(std::clamp(mix[i] * gain, -1.0, 1.0));
  return out;
}

std::shared_ptr<const MusicStream::Track> MusicStream::prepare(const MusicSequence& music) {
  auto track = std::make_shared<Track>();
  track->frames = music.loopFrames();
  track->sampleRate = music.sampleRate;
  track->gain = music.gain;
  const double rate = music.sampleRate;
  // Patterns repeat, so the same note comes back often: each sound is made once.
  std::map<std::tuple<int, double, int>, size_t> sounds;
  for (const MusicNote& note : music.notes) {
    auto [it, fresh] = sounds.try_emplace({note.instrument, note.frequency, note.steps}, track->sounds.size());
    if (fresh) {
      Track::Sound sound;
      sound.held = note.steps * music.stepSeconds();
      sound.release = music.instruments[static_cast<size_t>(note.instrument)].release;
      sound.recipe = music.noteRecipe(note);
      // This cursor is made only to learn how many frames the sound has; seek() and step() make
      // their own for playing.
      sound.length = SoundRecipeCursor(sound.recipe).length();
      sound.releaseFrom = static_cast<size_t>(sound.held * rate);
      track->sounds.push_back(std::move(sound));
    }
    Track::Note placed;
    placed.start = static_cast<size_t>(std::llround(note.step * music.stepSeconds() * rate));
    // An empty track has no frames to wrap by, and the remainder by zero must be avoided.
    if (track->frames > 0) placed.start %= track->frames;
    placed.sound = it->second;
    placed.gain = note.gain * music.instruments[static_cast<size_t>(note.instrument)].gain;
    track->notes.push_back(placed);
  }
  // Notes without a frame of sound are kept out of the start list, so step() never makes a cursor
  // for them.
  for (uint32_t n = 0; n < track->notes.size(); ++n)
    if (track->sounds[track->notes[n].sound].length > 0) track->byStart.push_back(n);
  // The stable sort keeps notes that start on the same frame in the track's own order.
  std::stable_sort(track->byStart.begin(), track->byStart.end(),
                   [&](uint32_t a, uint32_t b) { return track->notes[a].start < track->notes[b].start; });
  // Works out which sounds still ring from the previous round at frame 0, so that each new stream
  // can begin with a copy. It needs the finished start list, and atLoopStart is still empty while
  // `first` is built from it. The track becomes constant for its users once it is returned.
  if (track->frames > 0) {
    MusicStream first(track);
    first.seek(0);
    track->atLoopStart = std::move(first.sounding_);
  }
  return track;
}

MusicStream::MusicStream(std::shared_ptr<const Track> track) : track_(std::move(track)), sounding_(track_->atLoopStart) {}

// Needs a track with frames and a `frame` inside the loop; read() sees to both. It goes through
// every note, so it is meant for jumps and not for reading on.
void MusicStream::seek(size_t frame) {
  const Track& t = *track_;
  sounding_.clear();
  position_ = frame;
  for (uint32_t n = 0; n < t.notes.size(); ++n) {
    const Track::Note& note = t.notes[n];
    const Track::Sound& sound = t.sounds[note.sound];
    // Where this note's sound is at `frame`, once for every loop it has rung over (the
    // latest start first); a start on `frame` itself is step()'s to make.
    size_t i = (frame + t.frames - note.start) % t.frames;
    // A note starting right here may still ring from the round before, so the search begins one
    // loop back. With a loop of 1000 frames, a start at 900 and a length of 2300, frame 100 finds
    // the sound at 200, 1200 and 2200, three copies at once.
    if (i == 0) i += t.frames;
    for (; i < sound.length; i += t.frames) {
      Track::Sounding s{n, SoundRecipeCursor(sound.recipe)};
      s.cursor.skip(i);
      sounding_.push_back(std::move(s));
    }
  }
  // Finds the first note starting at or after `frame`. Those exactly on it are included, because
  // step() starts them.
  nextStart_ = static_cast<size_t>(
      std::lower_bound(t.byStart.begin(), t.byStart.end(), frame,
                       [&](uint32_t n, size_t f) { return t.notes[n].start < f; }) -
      t.byStart.begin());
}

// Makes one frame and moves on by one: first it starts the notes due here, then it mixes what
// sounds, drops what has ended and wraps at the loop's end.
float MusicStream::step() {
  const Track& t = *track_;
  while (nextStart_ < t.byStart.size() && t.notes[t.byStart[nextStart_]].start == position_) {
    const uint32_t n = t.byStart[nextStart_++];
    // Keeps the list in note order, with the newest copy of a repeated note first, the same order
    // seek() builds. Floating-point sums depend on their order, so a frame reached by playing adds
    // up as it does after a jump.
    auto at = std::find_if(sounding_.begin(), sounding_.end(), [&](const Track::Sounding& s) { return s.note >= n; });
    sounding_.insert(at, Track::Sounding{n, SoundRecipeCursor(t.sounds[t.notes[n].sound].recipe)});
  }
  double mix = 0.0;
  bool ended = false;
  for (Track::Sounding& s : sounding_) {
    const Track::Sound& sound = t.sounds[t.notes[s.note].sound];
    // Taken before next(), so it is the index of the sample about to be made, as the fade needs.
    const size_t i = s.cursor.position();
    float sample = s.cursor.next();
    // The release: a linear fade from the end of the held steps.
    if (i >= sound.releaseFrom) {
      const double time = i / t.sampleRate;
      if (time > sound.held)
        sample *= static_cast<float>(sound.release > 0 ? std::max(0.0, 1.0 - (time - sound.held) / sound.release) : 0.0);
    }
    mix += sample * t.notes[s.note].gain;
    ended = ended || s.cursor.done();
  }
  // Erasing waits until the loop is over, since it would upset the iteration, and is skipped on
  // the frames where nothing ends.
  if (ended) std::erase_if(sounding_, [](const Track::Sounding& s) { return s.cursor.done(); });
  // Only the position and the start list go back to the beginning. The sounding cursors stay,
  // which is how the end of the track rings on over its start.
  if (++position_ == t.frames) {
    position_ = 0;
    nextStart_ = 0;
  }
  return static_cast<float>(std::clamp(mix * t.gain, -1.0, 1.0));
}

// Writes one float per frame, so the stream is mono. An empty track gives silence, and leaves
// before the remainder by zero below.
void MusicStream::read(size_t frame, float* out, size_t count) {
  if (track_->frames == 0) {
    std::fill(out, out + count, 0.0f);
    return;
  }
  frame %= track_->frames;
  // step() leaves position_ on the next frame, so reads that follow on from each other never seek,
  // also across the loop's end.
  if (frame != position_) seek(frame);
  for (size_t k = 0; k < count; ++k) out[k] = step();
}

}  // namespace rr
