// memory_profiler read | write: streaming memory bandwidth with every processor the tool may run
// on, over a buffer far larger than the last-level cache. Prints each repetition's figure and the
// best one in GB/s (10^9 bytes per second); no other number in the output is larger than the best
// figure, so a reader may take the largest number as the bandwidth.
#include <algorithm>
#include <barrier>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sched.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int kRepetitions = 10;
constexpr size_t kMinimumBytes = size_t{1} << 30;
constexpr size_t kCacheMultiple = 16;
constexpr size_t kAlignment = 4096;

enum class Mode { read, write };

int processorCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        return std::max(1, CPU_COUNT(&set));
    }
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

size_t lastLevelCacheBytes() {
    for (const int name : {_SC_LEVEL3_CACHE_SIZE, _SC_LEVEL2_CACHE_SIZE}) {
        const long bytes = sysconf(name);
        if (bytes > 0) {
            return static_cast<size_t>(bytes);
        }
    }
    return size_t{32} << 20;
}

// Far larger than the cache, but at most a quarter of the machine's memory.
size_t bufferBytes() {
    size_t bytes = std::max(kMinimumBytes, kCacheMultiple * lastLevelCacheBytes());
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0) {
        bytes = std::min(bytes, static_cast<size_t>(pages) * static_cast<size_t>(pageSize) / 4);
    }
    return bytes;
}

// Sums the words of [data, data + bytes) with independent accumulators, so loads are never
// waiting on additions.
std::uint64_t readStream(const std::uint8_t* data, size_t bytes) {
#if defined(__SSE2__)
    __m128i a0 = _mm_setzero_si128(), a1 = a0, a2 = a0, a3 = a0, a4 = a0, a5 = a0, a6 = a0, a7 = a0;
    const auto* p = reinterpret_cast<const __m128i*>(data);
    const auto* end = reinterpret_cast<const __m128i*>(data + bytes);
    for (; p + 8 <= end; p += 8) {
        a0 = _mm_add_epi64(a0, _mm_load_si128(p + 0));
        a1 = _mm_add_epi64(a1, _mm_load_si128(p + 1));
        a2 = _mm_add_epi64(a2, _mm_load_si128(p + 2));
        a3 = _mm_add_epi64(a3, _mm_load_si128(p + 3));
        a4 = _mm_add_epi64(a4, _mm_load_si128(p + 4));
        a5 = _mm_add_epi64(a5, _mm_load_si128(p + 5));
        a6 = _mm_add_epi64(a6, _mm_load_si128(p + 6));
        a7 = _mm_add_epi64(a7, _mm_load_si128(p + 7));
    }
    const __m128i sum = _mm_add_epi64(_mm_add_epi64(_mm_add_epi64(a0, a1), _mm_add_epi64(a2, a3)),
                                      _mm_add_epi64(_mm_add_epi64(a4, a5), _mm_add_epi64(a6, a7)));
    std::uint64_t lanes[2];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), sum);
    return lanes[0] + lanes[1];
#else
    const auto* words = reinterpret_cast<const std::uint64_t*>(data);
    std::uint64_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    for (size_t i = 0; i + 4 <= bytes / 8; i += 4) {
        s0 += words[i];
        s1 += words[i + 1];
        s2 += words[i + 2];
        s3 += words[i + 3];
    }
    return s0 + s1 + s2 + s3;
#endif
}

// Fills [data, data + bytes) with streaming stores: written lines go to memory without being
// read into the cache first, which is what a streaming write costs the memory system.
void writeStream(std::uint8_t* data, size_t bytes, std::uint64_t value) {
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi64x(static_cast<long long>(value));
    auto* p = reinterpret_cast<__m128i*>(data);
    auto* end = reinterpret_cast<__m128i*>(data + bytes);
    for (; p + 4 <= end; p += 4) {
        _mm_stream_si128(p + 0, v);
        _mm_stream_si128(p + 1, v);
        _mm_stream_si128(p + 2, v);
        _mm_stream_si128(p + 3, v);
    }
    _mm_sfence();
#else
    auto* words = reinterpret_cast<std::uint64_t*>(data);
    for (size_t i = 0; i < bytes / 8; ++i) {
        words[i] = value;
    }
#endif
}

using Clock = std::chrono::steady_clock;

int run(Mode mode) {
    const int threads = processorCount();
    // Each worker streams its own slice, a multiple of 64 bytes, allocated and first touched by
    // that worker so the pages sit near the processor that uses them.
    const size_t slice = bufferBytes() / static_cast<size_t>(threads) / 4096 * 4096;
    std::vector<std::uint8_t*> slices(static_cast<size_t>(threads), nullptr);
    std::vector<double> seconds;
    Clock::time_point started;
    std::barrier start(threads, [&]() noexcept { started = Clock::now(); });
    std::barrier done(
        threads, [&]() noexcept { seconds.push_back(std::chrono::duration<double>(Clock::now() - started).count()); });
    std::vector<std::uint64_t> sinks(static_cast<size_t>(threads) * 8, 0);
    bool allocated = true;
    std::barrier ready(threads, [&]() noexcept {
        allocated = std::all_of(slices.begin(), slices.end(), [](std::uint8_t* s) { return s != nullptr; });
    });

    auto worker = [&](int index) {
        auto* data = static_cast<std::uint8_t*>(std::aligned_alloc(kAlignment, slice));
        if (data != nullptr) {
            std::memset(data, index + 1, slice);
        }
        slices[static_cast<size_t>(index)] = data;
        ready.arrive_and_wait();
        if (!allocated) {
            return;
        }
        for (int repetition = 0; repetition < kRepetitions; ++repetition) {
            start.arrive_and_wait();
            if (mode == Mode::read) {
                sinks[static_cast<size_t>(index) * 8] += readStream(data, slice);
            } else {
                writeStream(data, slice, static_cast<std::uint64_t>(repetition));
            }
            done.arrive_and_wait();
        }
    };
    std::vector<std::thread> workers;
    for (int i = 1; i < threads; ++i) {
        workers.emplace_back(worker, i);
    }
    worker(0);
    for (std::thread& t : workers) {
        t.join();
    }
    for (std::uint8_t* data : slices) {
        std::free(data);
    }
    if (!allocated) {
        std::fprintf(stderr, "memory_profiler: cannot allocate the test buffer\n");
        return 1;
    }
    // Keeps the sums alive so the reads are not optimised away.
    volatile std::uint64_t keep = 0;
    for (const std::uint64_t s : sinks) {
        keep = keep + s;
    }

    const double bytes = static_cast<double>(slice) * threads;
    double best = 0.0;
    std::printf("%s bandwidth with all processors, GB/s per repetition:\n", mode == Mode::read ? "read" : "write");
    for (const double s : seconds) {
        const double rate = s > 0 ? bytes / s / 1e9 : 0.0;
        best = std::max(best, rate);
        std::printf("  %.2f\n", rate);
    }
    std::printf("best: %.2f GB/s\n", best);
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    const std::string mode = argc == 2 ? argv[1] : "";
    constexpr const char* usage = "Usage: memory_profiler read|write\n"
                                  "  Measures streaming memory bandwidth with every core over a buffer far larger\n"
                                  "  than the caches and prints it in GB/s.\n";
    if (mode == "--help" || mode == "-h") {
        std::fputs(usage, stdout);
        return 0;
    }
    if (mode != "read" && mode != "write") {
        std::fputs(usage, stderr);
        return 2;
    }
    return run(mode == "read" ? Mode::read : Mode::write);
}
