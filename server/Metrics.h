// Request counts and latency histograms by operation, written in the Prometheus text format.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace rewardserver {

class Metrics {
public:
    explicit Metrics(std::vector<std::string> pOperations);

    // pOperation is an index into the operations given at construction.
    void Record(size_t pOperation, int pStatus, double pSeconds);
    std::string PrometheusText() const;

private:
    static constexpr std::array<double, 10> BUCKETS = {0.0005, 0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.5, 2.0};
    struct Series {
        std::atomic<uint64_t> done{0};
        std::atomic<uint64_t> failed{0};
        std::atomic<uint64_t> microseconds{0};
        std::array<std::atomic<uint64_t>, BUCKETS.size() + 1> buckets{}; // the last one is +Inf
    };
    std::vector<std::string> mOperations;
    std::vector<Series> mSeries;
};

} // namespace rewardserver
