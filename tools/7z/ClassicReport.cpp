/*
 * Checks the 7z tool's arguments and rewrites a modern 7-Zip benchmark report. ClassicReportWriter
 * passes each line through with its line end removed. When a -mm= switch selects aes256cbc:1, it
 * also keeps the latest parsed "Avg:" line and, on finish, emits one "Tot:" line computed from it.
 * classicReport runs feed over each line of a whole report, then finish, and joins the results.
 */
#include "ClassicReport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace tarvik::sevenzip {

namespace {

bool allDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The whole-number fields of `text`; nothing when any field is not a whole number.
std::optional<std::vector<long>> numberFields(const std::string& text) {
    std::istringstream stream(text);
    std::vector<long> numbers;
    std::string field;
    while (stream >> field) {
        // Every field must be digits only (no sign or decimal) and at most 12 characters long; one
        // bad field rejects the whole text.
        if (!allDigits(field) || field.size() > 12) {
            return std::nullopt;
        }
        // Text with no fields yields an empty vector rather than nothing, so "||" gives an empty
        // block.
        numbers.push_back(std::stol(field));
    }
    return numbers;
}

// The blocks between '|' of a line that starts with `label`, each as its numbers.
std::optional<std::vector<std::vector<long>>> labelledBlocks(const std::string& line, const std::string& label) {
    if (line.compare(0, label.size(), label) != 0) {
        return std::nullopt;
    }
    std::vector<std::vector<long>> blocks;
    std::string rest = line.substr(label.size());
    for (;;) {
        // With no bar left, substr(0, npos) takes the rest. For example, "Avg: 1 2 | 3 4 5 6"
        // gives {{1,2},{3,4,5,6}}.
        const size_t bar = rest.find('|');
        const auto numbers = numberFields(rest.substr(0, bar));
        if (!numbers) {
            return std::nullopt;
        }
        blocks.push_back(*numbers);
        if (bar == std::string::npos) {
            return blocks;
        }
        rest = rest.substr(bar + 1);
    }
}

std::string format(const char* pattern, long a, long b, long c) {
    char buffer[96];
    // snprintf cuts the result to 95 characters.
    std::snprintf(buffer, sizeof buffer, pattern, a, b, c);
    return buffer;
}

// The cipher table's "Avg:" line holds, per thread count, usage and MB/s to encrypt and decrypt.
std::optional<std::string> cipherTotal(const std::string& line) {
    const auto blocks = labelledBlocks(line, "Avg:");
    // Only the last block is used, and it must hold exactly four numbers.
    if (!blocks || blocks->back().size() != 4) {
        return std::nullopt;
    }
    const std::vector<long>& most = blocks->back();
    // Example: most = {100, 200, 100, 300} gives usage 100 and rating (200 + 300) × 24 / 2 = 6000.
    // perUsage is 6000 × 100 / 100 = 6000, so the line is "Tot:" then 100, 6000, 6000.
    const double usage = (most[0] + most[2]) / 2.0;
    const double rating = (most[1] + most[3]) * kAes256Cbc1RatingPerMBps / 2.0;
    // Zero usage gives an R/U of 0 instead of dividing by zero.
    const double perUsage = usage > 0 ? rating * 100.0 / usage : 0.0;
    return format("Tot: %13ld %6ld %6ld", std::lround(usage), std::lround(perUsage), std::lround(rating));
}

} // namespace

std::optional<std::string> rejectArguments(const std::vector<std::string>& arguments) {
    // The first argument must be "b", and an empty argument list is rejected.
    if (arguments.empty() || arguments.front() != "b") {
        return std::string("only the benchmark command is supported: 7z b [iterations] [-m...]");
    }
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Only the second argument may be a bare number (the iteration count), with up to six
        // digits.
        if (i == 1 && allDigits(argument) && argument.size() <= 6) {
            continue;
        }
        const bool switchChars = std::all_of(argument.begin(), argument.end(), [](unsigned char c) {
            return std::isalnum(c) || c == '=' || c == ':' || c == '*' || c == '-' || c == '_' || c == '.';
        });
        // Any other argument must be "-m" plus at least one character from the allowed set. For
        // example, "-mmt4" passes, while "-m" and "-mx=9;" are rejected.
        if (argument.size() < 3 || argument.compare(0, 2, "-m") != 0 || !switchChars) {
            return "unsupported argument '" + argument + "': only -m switches are passed to the benchmark";
        }
    }
    return std::nullopt;
}

ClassicReportWriter::ClassicReportWriter(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        // The method is compared case-insensitively and must be exactly aes256cbc:1; "-mm=*"
        // leaves the cipher table off.
        if (argument.compare(0, 4, "-mm=") == 0) {
            // A later -mm replaces an earlier one, as in 7-Zip.
            m_cipherTable = lower(argument.substr(4)) == "aes256cbc:1";
        }
    }
}

std::vector<std::string> ClassicReportWriter::feed(const std::string& line) {
    std::string text = line;
    // Strips every trailing CR or LF, so CRLF lines are handled as well.
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) {
        text.pop_back();
    }
    std::vector<std::string> out{text};
    if (m_cipherTable) {
        // Each later "Avg:" line replaces the earlier total, and lines that do not parse leave it
        // as it was.
        if (auto total = cipherTotal(text)) {
            m_total = std::move(total);
        }
    }
    return out;
}

// Returns no lines when no "Avg:" line was parsed or the cipher table is off.
std::vector<std::string> ClassicReportWriter::finish() const {
    if (m_total) {
        return {*m_total};
    }
    return {};
}

std::string classicReport(const std::vector<std::string>& arguments, const std::string& report) {
    ClassicReportWriter writer(arguments);
    std::vector<std::string> lines;
    std::istringstream stream(report);
    std::string line;
    // getline drops the '\n', and a last line without one is still fed.
    while (std::getline(stream, line)) {
        const auto printed = writer.feed(line);
        lines.insert(lines.end(), printed.begin(), printed.end());
    }
    const auto tail = writer.finish();
    lines.insert(lines.end(), tail.begin(), tail.end());
    std::string text;
    // Every line, including the last, ends with '\n'.
    for (const std::string& printed : lines) {
        text += printed;
        text += '\n';
    }
    return text;
}

} // namespace tarvik::sevenzip
