#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tarvik::sevenzip {

// Rating of one MB/s of AES256CBC:1 throughput, in MIPS. 7-Zip rates this method at 24
// instructions per byte: in `7zz b 1 -mm=* -mmt1` its encrypt and decrypt ratings are the measured
// speed times 24 (232043 KiB/s -> 5703, 248793 KiB/s -> 6114), and the MB/s of the cipher table
// are decimal megabytes, so one table MB/s rates 24 MIPS. bench/7z_aes_rating_factor.sh measures
// it again on the machine at hand.
inline constexpr double kAes256Cbc1RatingPerMBps = 24.0;

// Why `arguments` is not a benchmark command the adapter runs, or nothing when it is: "b",
// optionally an iteration count, then only -m switches (method, level, threads, dictionary).
std::optional<std::string> rejectArguments(const std::vector<std::string>& arguments);

// Reads a modern 7-Zip benchmark report line by line and gives the lines to print: each input
// line unchanged, and, at the end of a one-method AES256CBC:1 benchmark, which modern 7-Zip reports
// as a throughput table without ratings, a "Tot:" line with usage, R/U and rating of the table's
// averages at the highest thread count, rated with kAes256Cbc1RatingPerMBps. The CPU run reads
// every other line of every 7-Zip version itself.
// A pure function of its input: it runs and reads nothing.
class ClassicReportWriter final {
public:
    explicit ClassicReportWriter(const std::vector<std::string>& arguments);

    // One report line without its line end; returns the lines to print for it.
    std::vector<std::string> feed(const std::string& line);
    // The lines to print once the report has ended completely (not for a cut-off report).
    std::vector<std::string> finish() const;

private:
    bool m_cipherTable = false;
    std::optional<std::string> m_total;
};

// The whole rewritten report for a whole modern report (lines joined with '\n').
std::string classicReport(const std::vector<std::string>& arguments, const std::string& report);

} // namespace tarvik::sevenzip
