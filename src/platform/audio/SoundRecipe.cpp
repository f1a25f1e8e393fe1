/*
 * Turns a JSON sound description into a checked SoundRecipe, or throws a SoundRecipeError that
 * names the offending field. ParseSoundRecipe walks the document and wraps each object in a Fields
 * reader, which checks types and ranges and remembers the keys asked for. Layers and tracks share
 * ParseInstrument, and tracks also run their note text through ParseNotes and NoteFrequency. The
 * total length is settled after the tracks, because it may follow from their beats. Unknown keys
 * are rejected last for each object, so a newly supported field has to be read before that call.
 */
#include "platform/audio/SoundRecipe.h"

#include <fmt/format.h>

#include <cmath>
#include <set>
#include <sstream>

namespace tv {

namespace {

using nlohmann::json;

// Messages read like "layers[0].freq: must be a number". As this never returns, callers may use a
// value right after the check that calls it.
[[noreturn]] void Fail(const std::string& path, const std::string& problem) {
    throw SoundRecipeError(path.empty() ? problem : path + ": " + problem);
}

// Reads the fields of one JSON object, remembering which were used so that unknown (usually
// misspelt) ones can be reported.
class Fields {
  public:
    // Only a reference to the object is kept, so the JSON must outlive the reader.
    Fields(const json& object, std::string path) : object_(object), path_(std::move(path)) {
        if (!object_.is_object()) Fail(path_, "must be an object");
    }

    std::string PathOf(const std::string& key) const { return path_.empty() ? key : path_ + "." + key; }

    // Asking for a key is what makes it known, even when it is absent. The result is null when the
    // key is missing and otherwise points into the JSON.
    const json* Get(const std::string& key) {
        used_.insert(key);
        auto it = object_.find(key);
        return it == object_.end() ? nullptr : &*it;
    }

    // The fallback is returned without a range check. Callers rely on this to pass a value outside
    // the range, such as -1 with a minimum of 0, as a mark for "not given".
    double Number(const std::string& key, double fallback, double min, double max) {
        const json* v = Get(key);
        if (!v) return fallback;
        if (!v->is_number()) Fail(PathOf(key), "must be a number");
        double d = v->get<double>();
        // NaN would pass both comparisons, hence the separate finite test.
        if (!std::isfinite(d) || d < min || d > max)
            Fail(PathOf(key), fmt::format("must be between {} and {}, not {}", min, max, d));
        return d;
    }

    bool Bool(const std::string& key, bool fallback) {
        const json* v = Get(key);
        if (!v) return fallback;
        if (!v->is_boolean()) Fail(PathOf(key), "must be true or false");
        return v->get<bool>();
    }

    std::string String(const std::string& key, const std::string& fallback) {
        const json* v = Get(key);
        if (!v) return fallback;
        if (!v->is_string()) Fail(PathOf(key), "must be a string");
        return v->get<std::string>();
    }

    // Call this after the last read of the object; a valid key not yet asked for would be reported
    // as unknown.
    void RejectUnknown() const {
        for (auto it = object_.begin(); it != object_.end(); ++it)
            if (!used_.count(it.key())) Fail(PathOf(it.key()), "unknown field");
    }

  private:
    const json& object_;
    std::string path_;
    std::set<std::string> used_;
};

constexpr double kMaxFreq = 20000.0;

Wave ParseWave(const std::string& text, const std::string& path) {
    if (text == "sine") return Wave::Sine;
    if (text == "square") return Wave::Square;
    if (text == "saw") return Wave::Saw;
    if (text == "triangle") return Wave::Triangle;
    if (text == "noise") return Wave::Noise;
    Fail(path, fmt::format("\"{}\" is not a wave (sine, square, saw, triangle or noise)", text));
}

Envelope ParseEnvelope(const json& v, const std::string& path) {
    Fields f(v, path);
    Envelope e;
    // Set even for an empty object, so "envelope": {} counts as an envelope with the defaults
    // below. The loop check in ParseSoundRecipe depends on this flag.
    e.present = true;
    e.attack = f.Number("attack", 0.005, 0.0, 30.0);
    e.decay = f.Number("decay", 0.0, 0.0, 30.0);
    e.sustain = f.Number("sustain", 1.0, 0.0, 1.0);
    e.release = f.Number("release", 0.01, 0.0, 30.0);
    f.RejectUnknown();
    return e;
}

// The rate limit is shared, while the depth limit comes from the caller: 12 for vibrato and 1 for
// tremolo.
Lfo ParseLfo(const json& v, const std::string& path, double maxDepth) {
    Fields f(v, path);
    Lfo l;
    l.rate = f.Number("rate", 5.0, 0.0, 200.0);
    l.depth = f.Number("depth", 0.0, 0.0, maxDepth);
    f.RejectUnknown();
    return l;
}

// Reads the fields that say how a sound is made; the caller reads its own fields first and
// rejects unknown ones after.
Instrument ParseInstrument(Fields& f, bool needsWave) {
    Instrument in;
    // The wave is read first because the default and the limits of freq depend on it.
    const json* wave = f.Get("wave");
    if (!wave) {
        if (needsWave) Fail(f.PathOf("wave"), "missing (sine, square, saw, triangle or noise)");
    } else {
        if (!wave->is_string()) Fail(f.PathOf("wave"), "must be a string");
        in.wave = ParseWave(wave->get<std::string>(), f.PathOf("wave"));
    }
    // Noise may have frequency 0 and defaults to it. The other waves default to 440 and must be at
    // least 1.
    in.freq =
        f.Number("freq", in.wave == Wave::Noise ? 0.0 : 440.0, in.wave == Wave::Noise ? 0.0 : 1.0, kMaxFreq);
    // -1 means no sweep was asked for. An explicit 0 passes the range check, so it is refused
    // separately for waves other than noise.
    in.freqEnd = f.Number("freq_end", -1.0, 0.0, kMaxFreq);
    if (in.freqEnd == 0.0 && in.wave != Wave::Noise) Fail(f.PathOf("freq_end"), "must be above 0");
    std::string sweep = f.String("sweep", "exp");
    if (sweep != "exp" && sweep != "linear") Fail(f.PathOf("sweep"), "must be \"exp\" or \"linear\"");
    in.expSweep = sweep == "exp";
    // An exponential sweep works by the ratio of its two ends, which has no meaning when either is
    // 0. Noise is the only wave that can still have a 0 here.
    if (in.expSweep && in.wave == Wave::Noise && in.freqEnd >= 0.0 && (in.freq == 0.0 || in.freqEnd == 0.0))
        Fail(f.PathOf("freq_end"), "an exponential sweep of noise needs freq and freq_end above 0");
    in.gain = f.Number("gain", 1.0, 0.0, 10.0);
    in.duty = f.Number("duty", 0.5, 0.05, 0.95);
    in.phase = f.Number("phase", 0.0, 0.0, 1.0);
    if (const json* e = f.Get("envelope")) in.envelope = ParseEnvelope(*e, f.PathOf("envelope"));
    if (const json* v = f.Get("vibrato")) in.vibrato = ParseLfo(*v, f.PathOf("vibrato"), 12.0);
    if (const json* t = f.Get("tremolo")) in.tremolo = ParseLfo(*t, f.PathOf("tremolo"), 1.0);
    in.lowpass = f.Number("lowpass", 0.0, 0.0, kMaxFreq);
    in.lowpassEnd = f.Number("lowpass_end", -1.0, 1.0, kMaxFreq);
    // A lowpass of 0 means none was given, so there would be no starting point for the sweep.
    if (in.lowpassEnd > 0.0 && in.lowpass == 0.0)
        Fail(f.PathOf("lowpass_end"), "needs a lowpass to sweep from");
    in.highpass = f.Number("highpass", 0.0, 0.0, kMaxFreq);
    // Fractions are cut off: 2.7 gives 2 voices.
    in.unison = static_cast<int>(f.Number("unison", 1.0, 1.0, 8.0));
    in.detune = f.Number("detune", 0.0, 0.0, 100.0);
    return in;
}

// "C4:1 E4:0.5 R:1 C4+E4+G4:2 x" — pitch (or R/- for a rest, x for the track's own freq),
// then an optional duration in beats (1 when left out).
std::vector<Note> ParseNotes(const std::string& text, double ownFreq, const std::string& path) {
    // The text is split at white space. Each token becomes one Note: a rest has no frequencies, a
    // chord has several, and the path in an error carries the token and its position counted from
    // 1.
    std::vector<Note> notes;
    std::istringstream in(text);
    std::string token;
    int index = 0;
    while (in >> token) {
        std::string where = fmt::format("{} (note {} \"{}\")", path, index + 1, token);
        Note note;
        std::string pitch = token;
        if (auto colon = token.find(':'); colon != std::string::npos) {
            pitch = token.substr(0, colon);
            std::string beats = token.substr(colon + 1);
            try {
                size_t used = 0;
                note.beats = std::stod(beats, &used);
                // std::stod stops at the first character it cannot use, so "1.5x" would pass as
                // 1.5. Comparing the length used (3 of 4) catches it, and the throw lands in the
                // handler below with the other bad numbers.
                if (used != beats.size()) throw std::invalid_argument(beats);
            } catch (const std::exception&) {
                Fail(where, "the beats after ':' must be a number");
            }
            // Written as a negated range so that NaN, which std::stod accepts as "nan", is refused
            // too.
            if (!(note.beats > 0.0 && note.beats <= 64.0))
                Fail(where, "the beats must be above 0 and at most 64");
        }
        if (pitch != "R" && pitch != "-") {
            std::istringstream parts(pitch);
            std::string part;
            // "C4+E4+G4" gives three parts and so three frequencies in one note.
            while (std::getline(parts, part, '+')) {
                // "x" plays the track's own freq, which for noise may be 0 (white noise).
                double f = part == "x" ? ownFreq : NoteFrequency(part);
                // NoteFrequency reports a bad name as a negative number. Zero is let through only
                // for "x", where it is the track's own frequency.
                if (f < 0.0 || (f == 0.0 && part != "x"))
                    Fail(where, fmt::format("\"{}\" is not a note (like C4, F#3, Bb5, x or R)", part));
                note.freqs.push_back(f);
            }
        }
        notes.push_back(std::move(note));
        ++index;
    }
    if (notes.empty()) Fail(path, "has no notes");
    return notes;
}

}  // namespace

// Gives the equal-tempered frequency of a name such as C4, F#3 or Bb-1, or -1 when it is not a
// note. Letters must be capitals, with at most one sharp or flat and a single octave digit.
double NoteFrequency(const std::string& name) {
    static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return -1.0;
    int semitone = kSemitone[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#') {
        ++semitone;
        ++i;
    } else if (name[i] == 'b') {
        // The semitone may leave 0..11 and still comes out right: Cb4 gives 60 - 1 = 59, the same
        // as B3.
        --semitone;
        ++i;
    }
    if (i >= name.size()) return -1.0;
    int octave = 0;
    bool negative = name[i] == '-';
    if (negative) ++i;
    // The length test comes first, so a name ending in "-" is refused before a character past its
    // end is read. It also refuses "C10".
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return -1.0;
    octave = (name[i] - '0') * (negative ? -1 : 1);
    // MIDI numbering, where A4 is (4 + 1) × 12 + 9 = 69 and gives 440 Hz. C4 is 60, nine semitones
    // lower, and gives about 261.63 Hz.
    int midi = (octave + 1) * 12 + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

SoundRecipe ParseSoundRecipe(const json& recipe) {
    Fields f(recipe, "");
    SoundRecipe r;
    // The text is not kept; reading it checks that it is a string and stops RejectUnknown from
    // refusing it.
    f.String("description", "");
    r.sampleRate = static_cast<int>(f.Number("sample_rate", 44100, 8000, 96000));
    // The upper limit is 2^32 - 1, which a double holds exactly, so whole-number seeds survive the
    // conversion.
    r.seed = static_cast<std::uint64_t>(f.Number("seed", 1, 0, 4294967295.0));
    r.loop = f.Bool("loop", false);
    r.peak = f.Number("peak", 0.8, 0.01, 0.99);
    r.drive = f.Number("drive", 0.0, 0.0, 20.0);
    r.lowpass = f.Number("lowpass", 0.0, 0.0, kMaxFreq);
    r.highpass = f.Number("highpass", 0.0, 0.0, kMaxFreq);
    // Given values start at 20, so 0 can only mean that no tempo was given. The beats below use 0
    // in the same way.
    r.tempo = f.Number("tempo", 0.0, 20.0, 1000.0);
    double beats = f.Number("beats", 0.0, 0.25, 1024.0);
    // Only fetched here, as its fallback depends on the tracks read further down.
    const json* length = f.Get("length");

    if (const json* e = f.Get("echo")) {
        Fields ef(*e, "echo");
        r.echo.delay = ef.Number("delay", 0.25, 0.01, 2.0);
        r.echo.feedback = ef.Number("feedback", 0.35, 0.0, 0.9);
        r.echo.mix = ef.Number("mix", 0.3, 0.0, 1.0);
        ef.RejectUnknown();
    }

    if (const json* layers = f.Get("layers")) {
        if (!layers->is_array()) Fail("layers", "must be a list");
        for (size_t i = 0; i < layers->size(); ++i) {
            Fields lf((*layers)[i], fmt::format("layers[{}]", i));
            Layer layer;
            layer.start = lf.Number("start", 0.0, 0.0, 60.0);
            // Without a length the layer keeps -1, which the loop check below takes to mean that
            // it lasts as long as the sound.
            layer.length = lf.Number("length", -1.0, 0.001, 60.0);
            layer.instrument = ParseInstrument(lf, true);
            lf.RejectUnknown();
            r.layers.push_back(layer);
        }
    }

    double trackBeats = 0.0;
    if (const json* tracks = f.Get("tracks")) {
        if (!tracks->is_array()) Fail("tracks", "must be a list");
        if (r.tempo <= 0.0) Fail("tempo", "missing: tracks need a tempo in beats per minute");
        for (size_t i = 0; i < tracks->size(); ++i) {
            std::string path = fmt::format("tracks[{}]", i);
            Fields tf((*tracks)[i], path);
            Track track;
            track.gate = tf.Number("gate", 0.85, 0.05, 4.0);
            track.repeat = tf.Bool("repeat", true);
            double octave = tf.Number("octave", 0.0, -4.0, 4.0);
            double transpose = tf.Number("transpose", 0.0, -24.0, 24.0);
            track.instrument = ParseInstrument(tf, true);
            const json* notes = tf.Get("notes");
            if (!notes) Fail(tf.PathOf("notes"), "missing");
            if (!notes->is_string())
                Fail(tf.PathOf("notes"), "must be a string of notes like \"C4:1 E4:1 G4:2\"");
            // Parsed after the instrument, because an "x" note needs the instrument's frequency.
            track.notes = ParseNotes(notes->get<std::string>(), track.instrument.freq, tf.PathOf("notes"));
            // Octave and transpose combine into one factor: octave -1 with transpose 7 is
            // 2^(-5/12), about 0.749, which takes C4 down to G3. It applies to "x" notes too, and
            // a frequency of 0 stays 0.
            double shift = std::pow(2.0, octave + transpose / 12.0);
            double sum = 0.0;
            for (auto& n : track.notes) {
                for (auto& fr : n.freqs) fr *= shift;
                sum += n.beats;
            }
            // Tracks run side by side, so the longest one decides the length, not their sum.
            trackBeats = std::max(trackBeats, sum);
            tf.RejectUnknown();
            r.tracks.push_back(std::move(track));
        }
    }

    // An explicit length wins over beats and tracks. Otherwise the beats field, or else the
    // longest track, is converted by the tempo: 8 beats at 120 per minute last 4 seconds. A recipe
    // with layers alone has no tempo-based length and must state one.
    if (length) {
        if (!length->is_number()) Fail("length", "must be a number");
        r.length = length->get<double>();
        if (!(r.length >= 0.01 && r.length <= 60.0)) Fail("length", "must be between 0.01 and 60 seconds");
    } else if (!r.tracks.empty()) {
        double total = beats > 0.0 ? beats : trackBeats;
        r.length = total * 60.0 / r.tempo;
        if (r.length > 60.0) Fail("beats", "the music would last more than 60 seconds");
    } else {
        Fail("length", "missing (seconds)");
    }
    if (r.layers.empty() && r.tracks.empty()) Fail("layers", "missing: a recipe needs layers or tracks");

    if (r.loop) {
        // A layer that fills a loop must come back to where it started, so anything that would
        // make the seam audible is refused here rather than heard as a click.
        for (size_t i = 0; i < r.layers.size(); ++i) {
            const Layer& l = r.layers[i];
            // Layers with their own length or a later start do not span the whole loop, so they
            // may fade and sweep.
            if (l.length >= 0.0 || l.start > 0.0) continue;
            std::string path = fmt::format("layers[{}]", i);
            if (l.instrument.envelope.present)
                Fail(path + ".envelope", "a layer that fills a loop cannot fade");
            if (l.instrument.freqEnd >= 0.0)
                Fail(path + ".freq_end", "a layer that fills a loop cannot sweep");
            if (l.instrument.lowpassEnd > 0.0)
                Fail(path + ".lowpass_end", "a layer that fills a loop cannot sweep");
        }
    }
    // Comes after all the reads above, when the top-level keys have been asked for.
    f.RejectUnknown();
    return r;
}

}  // namespace tv
