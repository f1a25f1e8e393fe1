// Turns a parsed sound recipe into samples. Written by hand: the sounds are small and made
// from a handful of textbook parts (band-limited oscillators, one-pole filters, an echo), and
// none of the packaged libraries makes game effects from a description.

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <tuple>

#include "platform/audio/SoundRecipe.h"

namespace tv {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// splitmix64: tiny, fast and the same on every machine, unlike the standard distributions.
struct Rng {
    std::uint64_t state;
    explicit Rng(std::uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    double Next() {  // uniform in [-1, 1)
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return static_cast<double>(z >> 11) * (2.0 / 9007199254740992.0) - 1.0;
    }
};

std::uint64_t Mix(std::uint64_t a, std::uint64_t b) {
    return a * 1000003ull ^ (b + 0x9E3779B97F4A7C15ull);
}

// Softens the step of a saw or square at the phase wrap so high notes do not alias harshly.
double PolyBlep(double t, double dt) {
    if (dt <= 0.0) return 0.0;
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

struct Oscillator {
    Wave wave;
    double phase;
    double duty;
    Rng rng;
    double from = 0.0, to = 0.0;                // noise steps
    const std::vector<double>* ring = nullptr;  // noise points of a seamless loop

    Oscillator(const Instrument& in, double startPhase, std::uint64_t seed)
        : wave(in.wave), phase(startPhase - std::floor(startPhase)), duty(in.duty), rng(seed) {
        from = rng.Next();
        to = rng.Next();
    }

    // One sample at `inc` cycles per sample (for noise: random points per sample).
    double Next(double inc) {
        double t = phase;
        double v = 0.0;
        switch (wave) {
            case Wave::Sine:
                v = std::sin(kTwoPi * t);
                break;
            case Wave::Triangle:
                v = t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t;
                break;
            case Wave::Saw:
                v = 2.0 * t - 1.0 - PolyBlep(t, inc);
                break;
            case Wave::Square: {
                v = t < duty ? 1.0 : -1.0;
                v += PolyBlep(t, inc);
                double shifted = t - duty;
                if (shifted < 0.0) shifted += 1.0;
                v -= PolyBlep(shifted, inc);
                break;
            }
            case Wave::Noise:
                if (inc <= 0.0) return rng.Next();
                v = from + (to - from) * t;
                break;
        }
        phase += inc;
        if (phase >= 1.0) {
            phase -= std::floor(phase);
            if (wave == Wave::Noise) {
                from = to;
                to = rng.Next();
            }
        }
        return v;
    }
};

double EnvelopeAt(const Envelope& e, double t, double gate) {
    auto held = [&](double u) {
        if (u < e.attack) return u / e.attack;
        u -= e.attack;
        if (u < e.decay) {
            double x = 1.0 - u / e.decay;
            return e.sustain + (1.0 - e.sustain) * x * x;
        }
        return e.sustain;
    };
    if (t < gate) return held(t);
    if (e.release <= 0.0) return 0.0;
    double x = (t - gate) / e.release;
    if (x >= 1.0) return 0.0;
    return held(gate) * (1.0 - x) * (1.0 - x);
}

double OnePoleCoefficient(double cutoff, int sampleRate) {
    return 1.0 - std::exp(-kTwoPi * cutoff / sampleRate);
}

// One-pole low or high pass. `cutoffAt(n)` gives the cutoff of sample n. A circular buffer is
// filtered as if it repeated forever, which is what keeps a loop's seam silent.
template <class Cutoff>
void OnePole(std::vector<double>& buf, int sampleRate, bool high, bool circular, Cutoff cutoffAt) {
    if (buf.empty()) return;
    double y = 0.0;
    if (circular) {
        // Prime the filter with passes over the loop until its start-up has died away.
        double a = OnePoleCoefficient(cutoffAt(0), sampleRate);
        int passes = std::clamp(static_cast<int>(std::ceil(16.0 / (a * buf.size()))), 1, 64);
        for (int p = 0; p < passes; ++p)
            for (double x : buf) y += a * (x - y);
    }
    for (size_t n = 0; n < buf.size(); ++n) {
        double a = OnePoleCoefficient(cutoffAt(n), sampleRate);
        y += a * (buf[n] - y);
        buf[n] = high ? buf[n] - y : y;
    }
}

void FixedOnePole(std::vector<double>& buf, int sampleRate, bool high, bool circular, double cutoff) {
    if (buf.empty()) return;
    double a = OnePoleCoefficient(cutoff, sampleRate);
    double y = 0.0;
    if (circular) {
        int passes = std::clamp(static_cast<int>(std::ceil(16.0 / (a * buf.size()))), 1, 64);
        for (int p = 0; p < passes; ++p)
            for (double x : buf) y += a * (x - y);
    }
    for (double& x : buf) {
        y += a * (x - y);
        x = high ? x - y : y;
    }
}

double Sweep(double from, double to, bool exponential, double x) {
    if (to < 0.0) return from;
    return exponential ? from * std::pow(to / from, x) : from + (to - from) * x;
}

// Rounds a rate to a whole number of cycles over the loop, so the cycle ends on the seam.
double WholeCycles(double rate, double loopSeconds) {
    if (rate <= 0.0) return 0.0;
    return std::max(1.0, std::round(rate * loopSeconds)) / loopSeconds;
}

// One sound of an instrument: `gate` seconds held, then its release. With `loopSamples` above 0
// the sound instead fills a seamless loop of that many samples.
std::vector<double> RenderSound(const Instrument& in, double freq, double freqEnd, double gate,
                                int sampleRate, std::uint64_t seed, size_t loopSamples) {
    const bool seamless = loopSamples > 0;
    const double sr = sampleRate;
    const double loopSeconds = loopSamples / sr;
    Envelope env = in.envelope;
    if (!env.present) env = Envelope{false, 0.002, 0.0, 1.0, 0.002};
    size_t count = seamless ? loopSamples : static_cast<size_t>(std::ceil((gate + env.release) * sr));
    std::vector<double> out(count, 0.0);
    if (count == 0) return out;

    const double tremoloRate = seamless ? WholeCycles(in.tremolo.rate, loopSeconds) : in.tremolo.rate;
    const double vibratoRate = seamless ? WholeCycles(in.vibrato.rate, loopSeconds) : in.vibrato.rate;
    const bool sweeping = freqEnd >= 0.0;

    for (int v = 0; v < in.unison; ++v) {
        double cents = in.unison == 1 ? 0.0 : -in.detune + 2.0 * in.detune * v / (in.unison - 1);
        double base = freq * std::pow(2.0, cents / 1200.0);
        double end = sweeping ? freqEnd * std::pow(2.0, cents / 1200.0) : -1.0;
        Oscillator osc(in, in.phase + static_cast<double>(v) / in.unison,
                       Mix(seed, static_cast<std::uint64_t>(v)));
        auto rateAt = [&](size_t n) {
            double t = n / sr;
            double f =
                sweeping ? Sweep(base, end, in.expSweep, std::min(1.0, gate > 0.0 ? t / gate : 1.0)) : base;
            if (in.vibrato.depth > 0.0)
                f *= std::exp2(in.vibrato.depth * std::sin(kTwoPi * vibratoRate * t) / 12.0);
            return f / sr;
        };

        double scale = 1.0;
        std::vector<double> ring;
        if (seamless && in.wave == Wave::Noise && base > 0.0) {
            // Seamless smooth noise: a ring of random points read at the (whole-cycle) rate.
            size_t points = static_cast<size_t>(std::max(2.0, std::round(base * loopSeconds)));
            for (size_t i = 0; i < points; ++i) ring.push_back(osc.rng.Next());
            for (size_t n = 0; n < count; ++n) {
                double p = static_cast<double>(n) * points / count;
                size_t i = static_cast<size_t>(p);
                double frac = p - i;
                out[n] += ring[i % points] + (ring[(i + 1) % points] - ring[i % points]) * frac;
            }
            continue;
        }
        if (seamless && in.wave != Wave::Noise) {
            // Stretch the pitch a hair so the loop holds a whole number of cycles.
            double total = 0.0;
            for (size_t n = 0; n < count; ++n) total += rateAt(n);
            scale = std::max(1.0, std::round(total)) / total;
        }
        for (size_t n = 0; n < count; ++n) out[n] += osc.Next(rateAt(n) * scale);
    }

    const double unisonGain = 1.0 / in.unison;
    for (size_t n = 0; n < count; ++n) {
        double t = n / sr;
        double level = in.gain * unisonGain;
        if (!seamless) level *= EnvelopeAt(env, t, gate);
        if (in.tremolo.depth > 0.0)
            level *= 1.0 - in.tremolo.depth * (0.5 - 0.5 * std::cos(kTwoPi * tremoloRate * t));
        out[n] *= level;
    }

    if (in.lowpass > 0.0) {
        if (in.lowpassEnd > 0.0) {
            OnePole(out, sampleRate, false, seamless, [&](size_t n) {
                double x = gate > 0.0 ? std::min(1.0, n / sr / gate) : 1.0;
                return Sweep(in.lowpass, in.lowpassEnd, true, x);
            });
        } else {
            FixedOnePole(out, sampleRate, false, seamless, in.lowpass);
        }
    }
    if (in.highpass > 0.0) FixedOnePole(out, sampleRate, true, seamless, in.highpass);
    return out;
}

void AddAt(std::vector<double>& mix, const std::vector<double>& sound, size_t offset, bool wrap) {
    const size_t n = mix.size();
    for (size_t i = 0; i < sound.size(); ++i) {
        size_t at = offset + i;
        if (at >= n) {
            if (!wrap) break;
            at %= n;
        }
        mix[at] += sound[i];
    }
}

void ApplyEcho(std::vector<double>& buf, const Echo& echo, int sampleRate, bool wrap) {
    const size_t n = buf.size();
    const size_t delay = static_cast<size_t>(std::round(echo.delay * sampleRate));
    if (delay == 0 || n == 0) return;
    std::vector<double> wet(n, 0.0);
    double gain = 1.0;
    // Sum the repeats directly (each one quieter by the feedback) until they are inaudible.
    for (int k = 1; k <= 64 && gain > 1e-3; ++k, gain *= echo.feedback) {
        size_t shift = delay * k;
        if (!wrap && shift >= n) break;
        for (size_t i = 0; i < n; ++i) {
            if (!wrap && i < shift) continue;
            wet[i] += gain * buf[(i + n - shift % n) % n];
        }
    }
    for (size_t i = 0; i < n; ++i) buf[i] += echo.mix * wet[i];
}

double Peak(const std::vector<double>& buf) {
    double peak = 0.0;
    for (double x : buf) peak = std::max(peak, std::abs(x));
    return peak;
}

}  // namespace

AudioClip RenderSoundRecipe(const SoundRecipe& r, const std::string& name) {
    const int sr = r.sampleRate;
    const size_t count = static_cast<size_t>(std::llround(r.length * sr));
    if (count < 2) throw SoundRecipeError("length: too short to hold a sound");
    std::vector<double> mix(count, 0.0);

    for (size_t i = 0; i < r.layers.size(); ++i) {
        const Layer& l = r.layers[i];
        const Instrument& in = l.instrument;
        std::uint64_t seed = Mix(r.seed, i + 1);
        if (r.loop && l.length < 0.0 && l.start <= 0.0) {
            AddAt(mix, RenderSound(in, in.freq, -1.0, r.length, sr, seed, count), 0, true);
            continue;
        }
        double gate = l.length >= 0.0 ? l.length : std::max(0.0, r.length - l.start);
        auto sound = RenderSound(in, in.freq, in.freqEnd, gate, sr, seed, 0);
        AddAt(mix, sound, static_cast<size_t>(std::llround(l.start * sr)), r.loop);
    }

    const double secondsPerBeat = r.tempo > 0.0 ? 60.0 / r.tempo : 0.0;
    const double totalBeats = r.length / (secondsPerBeat > 0.0 ? secondsPerBeat : 1.0);
    for (size_t t = 0; t < r.tracks.size(); ++t) {
        const Track& track = r.tracks[t];
        const Instrument& in = track.instrument;
        // Notes repeat a lot in music; each distinct one is made once.
        std::map<std::pair<double, double>, std::vector<double>> made;
        double beat = 0.0;
        bool first = true;
        while (first || (track.repeat && beat < totalBeats - 1e-9)) {
            first = false;
            for (const Note& note : track.notes) {
                if (beat >= totalBeats - 1e-9) break;
                double gate = note.beats * secondsPerBeat * track.gate;
                for (double f : note.freqs) {
                    auto key = std::make_pair(f, gate);
                    auto it = made.find(key);
                    if (it == made.end()) {
                        double end = in.freqEnd < 0.0 ? -1.0
                                     : in.freq > 0.0  ? f * in.freqEnd / in.freq
                                                      : in.freqEnd;
                        it = made.emplace(key, RenderSound(in, f, end, gate, sr, Mix(r.seed, 1000 + t), 0))
                                 .first;
                    }
                    AddAt(mix, it->second, static_cast<size_t>(std::llround(beat * secondsPerBeat * sr)),
                          r.loop);
                }
                beat += note.beats;
            }
        }
    }

    if (r.lowpass > 0.0) FixedOnePole(mix, sr, false, r.loop, r.lowpass);
    if (r.highpass > 0.0) FixedOnePole(mix, sr, true, r.loop, r.highpass);
    if (r.echo.delay > 0.0) ApplyEcho(mix, r.echo, sr, r.loop);
    if (r.drive > 0.0) {
        double peak = Peak(mix);
        if (peak > 0.0) {
            double norm = std::tanh(r.drive);
            for (double& x : mix) x = std::tanh(r.drive * x / peak) / norm;
        }
    }
    // Take out any DC offset: it wastes headroom and thumps when a sound starts or stops.
    FixedOnePole(mix, sr, true, r.loop, 12.0);

    if (!r.loop) {
        // De-click the ends of a one-shot.
        size_t fadeIn = std::min(count / 4, static_cast<size_t>(sr / 1000));
        size_t fadeOut = std::min(count / 4, static_cast<size_t>(sr * 4 / 1000));
        for (size_t i = 0; i < fadeIn; ++i) mix[i] *= static_cast<double>(i) / fadeIn;
        for (size_t i = 0; i < fadeOut; ++i) mix[count - 1 - i] *= static_cast<double>(i) / fadeOut;
    }

    double peak = Peak(mix);
    if (peak < 1e-9) throw SoundRecipeError("layers: the recipe makes only silence");
    std::vector<float> samples(count);
    double scale = r.peak / peak;
    for (size_t i = 0; i < count; ++i) samples[i] = static_cast<float>(mix[i] * scale);
    return AudioClip(name, sr, std::move(samples), r.loop);
}

}  // namespace tv
