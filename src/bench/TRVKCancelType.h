#pragma once

namespace tarvik {

// What a benchmark cancel request resets on the benchmark page. `gpu` is never sent: there is no
// graphics benchmark.
enum class TRVKCancelType {
    all = 0,
    cpu = 1,
    gpu = 2,
    hdd = 3,
    mem = 4,
};

} // namespace tarvik
