// What the benchmarks' own figures share: the time of one piece of work,
// the median of a run's rounds, a growth exponent, and a figure printed
// beside its bound. Each benchmark is one program, so the count of missed
// bounds is its own.
#ifndef KIVO_BENCH_FIGURES_H
#define KIVO_BENCH_FIGURES_H

#include <math.h>
#include <stdio.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

typedef std::chrono::steady_clock Clock;

static inline double Seconds(const std::function<void()> &work) {
    auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

static inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The exponent k of time ~ n^k between two sizes.
static inline double Exponent(double t_small, double t_large, double n_small, double n_large) {
    return log(t_large / t_small) / log(n_large / n_small);
}

// Figures that missed their bounds in this run.
static int failures = 0;

static inline void Report(const char *figure, double value, const char *relation, double bound) {
    bool met = relation[0] == '<' ? value <= bound : value >= bound;
    if (!met) failures++;
    printf("%-62s %9.3f  (bound %s %.2f: %s)\n", figure, value, relation, bound,
           met ? "met" : "NOT MET");
    fflush(stdout);
}

#endif
