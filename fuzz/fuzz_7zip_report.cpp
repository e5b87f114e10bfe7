// The CPU run's reader of 7-Zip benchmark reports: total and averages lines of every version.
#include "FuzzInput.h"
#include "bench/BenchmarkReports.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString report = tarvik::fuzz::text(data, size);
    QStringList trace;
    tarvik::totalLineRating(report, &trace);
    tarvik::averagesLineRatings(report, &trace);
    return 0;
}
