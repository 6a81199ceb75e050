// Lock-free counters; the text form lists cumulative buckets as Prometheus expects.
#include "Metrics.h"

#include <cstdio>

namespace rewardserver {

// Keeps per-operation totals of successes, failures, time and latency, and renders them as
// Prometheus text. The constructor fixes the operation list, and an operation's position in it
// selects the same entry of mSeries in both Record and PrometheusText. Record may run on many
// threads at once because it changes only atomics. A scrape taken meanwhile may therefore see part
// of a request's updates. mSeries is sized from mOperations, not from the moved parameter, which
// relies on mOperations being declared first.
Metrics::Metrics(std::vector<std::string> pOperations)
    : mOperations(std::move(pOperations)), mSeries(mOperations.size()) {}

void Metrics::Record(size_t pOperation, int pStatus, double pSeconds) {
    // An index outside the operation list throws std::out_of_range before any counter changes.
    Series& series = mSeries.at(pOperation);
    (pStatus == 1 ? series.done : series.failed).fetch_add(1, std::memory_order_relaxed);
    series.microseconds.fetch_add(static_cast<uint64_t>(pSeconds * 1e6), std::memory_order_relaxed);
    // Finds the first bound not below the time: 0.003 s passes 0.0005, 0.001 and 0.002 and lands
    // in index 3 (0.005). A time equal to a bound belongs to it, and one above 2.0 ends in the
    // extra last bucket.
    size_t bucket = 0;
    while (bucket < BUCKETS.size() && pSeconds > BUCKETS[bucket])
        ++bucket;
    series.buckets[bucket].fetch_add(1, std::memory_order_relaxed);
}

std::string Metrics::PrometheusText() const {
    std::string out;
    out += "# HELP quenbrollet_requests_total Requests answered, by operation and result.\n"
           "# TYPE quenbrollet_requests_total counter\n";
    for (size_t i = 0; i < mOperations.size(); ++i) {
        const std::string& op = mOperations[i];
        out += "quenbrollet_requests_total{operation=\"" + op + "\",result=\"done\"} " +
               std::to_string(mSeries[i].done.load()) + "\n";
        out += "quenbrollet_requests_total{operation=\"" + op + "\",result=\"error\"} " +
               std::to_string(mSeries[i].failed.load()) + "\n";
    }
    out += "# HELP quenbrollet_request_duration_seconds Time from request to reply, by operation.\n"
           "# TYPE quenbrollet_request_duration_seconds histogram\n";
    char number[32];
    for (size_t i = 0; i < mOperations.size(); ++i) {
        const std::string& op = mOperations[i];
        uint64_t cumulative = 0;
        for (size_t b = 0; b <= BUCKETS.size(); ++b) {
            // Record raises one bucket per request, so the running sum makes them cumulative.
            // After the last bucket it is also the count printed below, which therefore matches
            // the +Inf line.
            cumulative += mSeries[i].buckets[b].load();
            std::string le = "+Inf";
            if (b < BUCKETS.size()) {
                std::snprintf(number, sizeof number, "%g", BUCKETS[b]);
                le = number;
            }
            out += "quenbrollet_request_duration_seconds_bucket{operation=\"" + op + "\",le=\"" + le + "\"} " +
                   std::to_string(cumulative) + "\n";
        }
        std::snprintf(number, sizeof number, "%.6f", static_cast<double>(mSeries[i].microseconds.load()) / 1e6);
        out += "quenbrollet_request_duration_seconds_sum{operation=\"" + op + "\"} " + number + "\n";
        out +=
            "quenbrollet_request_duration_seconds_count{operation=\"" + op + "\"} " + std::to_string(cumulative) + "\n";
    }
    return out;
}

} // namespace rewardserver
