#pragma once
// Console output of the aggregates, plus the figures the ratio lines need:
// every repetition's time per iteration, kept by benchmark (name and
// arguments). A ratio pairs the repetitions of the two benchmarks one by one
// and prints the median of the pair ratios (the runs are interleaved, so a
// pair ran close in time on this shared machine); with unequal counts it is
// the ratio of the two medians. A paired benchmark (Alternate) times both
// sides inside each repetition, call by call, and its ratio is the median of
// its repetitions' ratios. A line with an aim also gives the median's 95%
// interval; when that straddles the aim and reaches further than a tenth of
// the aim from the figure, the line says the run cannot tell rather than pass
// or fail.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench_ratio {

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// The distribution-free 95% interval of the median of v (order statistics);
// {0, 0} below five values, where no such interval exists.
inline std::pair<double, double> MedianInterval(std::vector<double> v) {
    const size_t n = v.size();
    if (n < 5) return {0.0, 0.0};
    std::sort(v.begin(), v.end());
    const double k = std::floor((static_cast<double>(n) - 1.96 * std::sqrt(static_cast<double>(n))) / 2.0);
    const size_t lo = k > 0 ? static_cast<size_t>(k) : 0;
    return {v[lo], v[n - 1 - lo]};
}

// Times `ours` and `raw` alternately, one call of each per iteration (which
// goes first changes every iteration), each on its own clock, so the load of
// the machine falls on both alike; `prepare` runs before each pair, on
// neither clock (a side that starts every call from the same state). `warmup`
// calls of each before the loop stay outside the figures. The repetition's
// time per call of each side goes to the counters "ours_ns" and "raw_ns",
// which Reporter::PairedRatio pairs.
template <class Prepare, class Ours, class Raw>
void AlternatePrepared(benchmark::State& state, Prepare&& prepare, Ours&& ours, Raw&& raw, int warmup = 2) {
    using Clock = std::chrono::steady_clock;
    for (int i = 0; i < warmup; ++i) {
        prepare();
        ours();
        raw();
    }
    double oursNs = 0, rawNs = 0;
    std::int64_t n = 0;
    for (auto _ : state) {
        prepare();
        const bool oursFirst = (n & 1) == 0;
        const auto t0 = Clock::now();
        if (oursFirst) ours();
        else raw();
        const auto t1 = Clock::now();
        if (oursFirst) raw();
        else ours();
        const auto t2 = Clock::now();
        const double first = std::chrono::duration<double, std::nano>(t1 - t0).count();
        const double second = std::chrono::duration<double, std::nano>(t2 - t1).count();
        oursNs += oursFirst ? first : second;
        rawNs += oursFirst ? second : first;
        ++n;
    }
    if (n == 0) return;
    state.counters["ours_ns"] = oursNs / static_cast<double>(n);
    state.counters["raw_ns"] = rawNs / static_cast<double>(n);
}

// The same with nothing to prepare.
template <class Ours, class Raw>
void Alternate(benchmark::State& state, Ours&& ours, Raw&& raw, int warmup = 2) {
    AlternatePrepared(state, [] {}, std::forward<Ours>(ours), std::forward<Raw>(raw), warmup);
}

// Sides that cannot live at once (each makes a battle of its own): each
// iteration plays every one of the N sides once, one after the other, the
// order going through all N! orders in turn, so the machine's load falls on
// all alike. `play(i)` makes side i, runs it and ends it, and returns the
// nanoseconds of its timed part alone. One play of each before the first
// iteration stays outside the figures. The iteration's time is the sum of its
// timed parts (for UseManualTime); returned: each side's mean per iteration.
template <std::size_t N, class Play>
std::array<double, N> TakeTurns(benchmark::State& state, Play&& play) {
    static bool warm = false;  // before the first repetition
    if (!warm) {
        for (std::size_t i = 0; i < N; ++i) play(i);
        warm = true;
    }
    static std::array<std::size_t, N> order = [] {
        std::array<std::size_t, N> o{};
        for (std::size_t i = 0; i < N; ++i) o[i] = i;
        return o;
    }();
    std::array<double, N> ns{};
    std::int64_t n = 0;
    for (auto _ : state) {
        double total = 0;
        for (std::size_t i : order) {
            const double t = play(i);
            ns[i] += t;
            total += t;
        }
        std::next_permutation(order.begin(), order.end());  // the next order; after the last, the first
        state.SetIterationTime(total * 1e-9);
        ++n;
    }
    if (n > 0)
        for (double& v : ns) v /= static_cast<double>(n);
    return ns;
}

class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> shown;
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Iteration && !r.error_occurred && r.iterations > 0) {
                const std::string key = Key(r);
                ns[key].push_back(r.real_accumulated_time * 1e9 / static_cast<double>(r.iterations));
                for (const auto& [name, c] : r.counters) counters[key][name].push_back(c.value);
            }
            // Single runs are shown; of repeated ones only the aggregates.
            if (r.run_type == Run::RT_Aggregate || r.repetitions <= 1 || r.error_occurred) shown.push_back(r);
        }
        if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
    }

    // "BM_Name" or "BM_Name/arg".
    static std::string Key(const Run& r) {
        return r.run_name.args.empty() ? r.run_name.function_name
                                       : r.run_name.function_name + "/" + r.run_name.args;
    }

    bool Has(const std::string& key) const { return ns.count(key) > 0; }
    double MedianNs(const std::string& key) const {
        auto it = ns.find(key);
        return it == ns.end() ? 0.0 : Median(it->second);
    }
    double MedianCounter(const std::string& key, const std::string& counter) const {
        return Median(CounterValues(key, counter));
    }
    size_t Repetitions(const std::string& key) const {
        auto it = ns.find(key);
        return it == ns.end() ? 0 : it->second.size();
    }
    // The ratios a / b of the paired repetitions; empty when the counts differ.
    std::vector<double> PairRatios(const std::string& a, const std::string& b) const {
        std::vector<double> r;
        auto ia = ns.find(a), ib = ns.find(b);
        if (ia == ns.end() || ib == ns.end() || ia->second.size() != ib->second.size()) return r;
        for (size_t i = 0; i < ia->second.size(); ++i)
            if (ib->second[i] > 0) r.push_back(ia->second[i] / ib->second[i]);
        return r;
    }
    // Median ratio a / b of the repetitions; 0 when either is missing.
    double Ratio(const std::string& a, const std::string& b) const {
        auto ia = ns.find(a), ib = ns.find(b);
        if (ia == ns.end() || ib == ns.end() || ia->second.empty() || ib->second.empty()) return 0.0;
        if (ia->second.size() == ib->second.size()) return Median(PairRatios(a, b));
        const double mb = Median(ib->second);
        return mb > 0 ? Median(ia->second) / mb : 0.0;
    }
    // The ratios "ours_ns" / "raw_ns" (or the two counters named) of an Alternate benchmark's repetitions.
    std::vector<double> PairedRatios(const std::string& key, const char* oursCounter = "ours_ns",
                                     const char* rawCounter = "raw_ns") const {
        std::vector<double> r;
        auto it = counters.find(key);
        if (it == counters.end()) return r;
        auto o = it->second.find(oursCounter), w = it->second.find(rawCounter);
        if (o == it->second.end() || w == it->second.end()) return r;
        for (size_t i = 0; i < o->second.size() && i < w->second.size(); ++i)
            if (w->second[i] > 0) r.push_back(o->second[i] / w->second[i]);
        return r;
    }

    // The verdict of a figure against its aim, from the repetitions' ratios:
    // within or above when the median's interval lies on one side of the aim,
    // or straddles it but reaches no further than a tenth of the aim from the
    // figure; else (or with too few repetitions) not to be told.
    static std::string Verdict(const std::vector<double>& ratios, double aim) { return Judge(ratios, aim, false); }
    // The same for a figure that must stay above its aim (a replay's pace),
    // from the repetitions' own figures.
    static std::string FloorVerdict(const std::vector<double>& figures, double aim) { return Judge(figures, aim, true); }
    static std::string Judge(const std::vector<double>& figures, double aim, bool floor) {
        const double f = Median(figures);
        const auto [lo, hi] = MedianInterval(figures);
        char aimText[48], span[64], buf[192];
        std::snprintf(aimText, sizeof aimText, floor ? "aim: above %.0fx" : "aim: within %.3gx", aim);
        std::snprintf(span, sizeof span, floor ? "95%% interval %.0f-%.0fx" : "95%% interval %.2f-%.2fx", lo, hi);
        const bool oneSide = floor ? (lo >= aim || hi < aim) : (hi <= aim || lo > aim);
        if (lo <= 0)
            std::snprintf(buf, sizeof buf, " (%s)  -- cannot say: too few repetitions", aimText);
        else if (!oneSide && std::max(f - lo, hi - f) > aim / 10)
            std::snprintf(buf, sizeof buf, " (%s; %s)  -- cannot say within a tenth of the aim", aimText, span);
        else
            std::snprintf(buf, sizeof buf, " (%s; %s)%s", aimText, span,
                          (floor ? f > aim : f <= aim) ? "" : floor ? "  <-- below the aim" : "  <-- above the aim");
        return buf;
    }
    // The figures of one counter over the repetitions (empty when missing).
    const std::vector<double>& CounterValues(const std::string& key, const std::string& counter) const {
        static const std::vector<double> none;
        auto it = counters.find(key);
        if (it == counters.end()) return none;
        auto c = it->second.find(counter);
        return c == it->second.end() ? none : c->second;
    }
    // One line: both medians and their median ratio against an aim.
    void PrintRatio(const char* what, const std::string& a, const std::string& b, double aim,
                    double scale = 1e-3, const char* unit = "us") const {
        if (!Has(a) || !Has(b)) return;
        const double r = Ratio(a, b);
        if (aim <= 0) {  // a figure without an aim
            std::printf("%s: %.2f %s beside %.2f %s, median ratio %.2fx over %zu repetitions\n", what,
                        MedianNs(a) * scale, unit, MedianNs(b) * scale, unit, r, Repetitions(a));
            return;
        }
        std::vector<double> ratios = PairRatios(a, b);
        if (ratios.empty()) ratios = {r};
        std::printf("%s: %.2f %s beside %.2f %s, median ratio %.2fx over %zu repetitions%s\n", what,
                    MedianNs(a) * scale, unit, MedianNs(b) * scale, unit, r, Repetitions(a), Verdict(ratios, aim).c_str());
    }

    // One line for an Alternate benchmark: both sides' medians per call and the median of the
    // repetitions' ratios against the aim (none when aim <= 0). A benchmark timing more than two
    // sides names the two counters of the line.
    void PrintPaired(const char* what, const std::string& key, double aim, double scale = 1e-3,
                     const char* unit = "us", const char* oursCounter = "ours_ns",
                     const char* rawCounter = "raw_ns") const {
        const std::vector<double> ratios = PairedRatios(key, oursCounter, rawCounter);
        if (ratios.empty()) return;
        const double ours = MedianCounter(key, oursCounter) * scale, raw = MedianCounter(key, rawCounter) * scale;
        std::printf("%s: %.2f %s beside %.2f %s, median ratio %.2fx over %zu repetitions%s\n", what, ours, unit,
                    raw, unit, Median(ratios), ratios.size(), aim > 0 ? Verdict(ratios, aim).c_str() : "");
    }

    std::map<std::string, std::vector<double>> ns;
    std::map<std::string, std::map<std::string, std::vector<double>>> counters;
};

// Interleaves the repetitions of all benchmarks unless the command line says
// otherwise, so that paired repetitions see the same machine load. A brief run
// (--benchmark_min_time below 0.1 s, as the test script's) makes at most five
// repetitions: its lines are indicative and say when they cannot tell.
inline void Initialize(int* argc, char** argv, int repetitions) {
    static std::vector<std::string> extra;
    static std::vector<char*> args;
    args.assign(argv, argv + *argc);
    bool interleave = false, reps = false;
    for (int i = 1; i < *argc; ++i) {
        const std::string a = argv[i];
        interleave = interleave || a.rfind("--benchmark_enable_random_interleaving", 0) == 0;
        reps = reps || a.rfind("--benchmark_repetitions", 0) == 0;
        const std::string minTime = "--benchmark_min_time=";
        if (a.rfind(minTime, 0) == 0 && std::atof(a.c_str() + minTime.size()) < 0.1) repetitions = std::min(repetitions, 5);
    }
    if (!interleave) extra.push_back("--benchmark_enable_random_interleaving=true");
    if (!reps) extra.push_back("--benchmark_repetitions=" + std::to_string(repetitions));
    for (auto& e : extra) args.push_back(e.data());
    args.push_back(nullptr);
    int n = static_cast<int>(args.size()) - 1;
    benchmark::Initialize(&n, args.data());
    *argc = n;
}

// A ratio bench's main: the registered benchmarks run interleaved, the
// aggregates shown, then `report` prints its lines from the figures.
inline int Run(int argc, char** argv, int repetitions, const std::function<void(const Reporter&)>& report) {
    Initialize(&argc, argv, repetitions);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    report(reporter);
    benchmark::Shutdown();
    return 0;
}

// The whole run of a bench that sets one measure beside its raw library:
// every benchmark, then the one line of their median ratio against the aim.
inline int RunPaired(int argc, char** argv, const char* what, const std::string& ours, const std::string& raw,
                     double aim, int repetitions = 5) {
    return Run(argc, argv, repetitions,
               [&](const Reporter& reporter) { reporter.PrintRatio(what, ours, raw, aim); });
}

}  // namespace bench_ratio
