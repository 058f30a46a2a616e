/*
 * Turns command-line text into finite numbers and builds the CLI11 validators that check option
 * values. The validators parse with finiteNumber, leave the text unchanged, and return an empty
 * string to accept it or a message to refuse it.
 */
#include "validate.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "io/numbers.h"

namespace gltool {

std::optional<double> finiteNumber(const std::string &text)
{
    // strtod reads nothing from an empty text, which would pass the end test below as 0.
    if (text.empty()) return std::nullopt;
    char *end = nullptr;
    errno = 0;
    // Leading blanks are skipped by strtod but trailing ones are not, so " 5" passes and "5 "
    // fails.
    const double v = std::strtod(text.c_str(), &end);
    // strtod also reads "nan", "inf" and hexadecimal; only the finite ones
    // pass, and an overflow (errno ERANGE with an infinite result) fails.
    if (end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

CLI::Validator finitePositive()
{
    return CLI::Validator(
        [](std::string &text) -> std::string {
            const auto v = finiteNumber(text);
            if (!v || !(*v > 0)) return "must be a finite number above 0, got " + text;
            return {};
        },
        "NUMBER > 0", "finitePositive");
}

CLI::Validator finiteWithin(double lo, double hi)
{
    // Captured by value, as the validator is used after this function has returned.
    const std::string range = formatNumber(lo) + " and " + formatNumber(hi);
    return CLI::Validator(
        [lo, hi, range](std::string &text) -> std::string {
            const auto v = finiteNumber(text);
            // Both bounds are themselves allowed.
            if (!v || *v < lo || *v > hi) return "must be a number within " + range + ", got " + text;
            return {};
        },
        "NUMBER in " + range, "finiteWithin");
}

CLI::Validator latitude(const std::string &what)
{
    return CLI::Validator(
        [what](std::string &text) -> std::string {
            const auto v = finiteNumber(text);
            if (!v || *v < -90 || *v > 90) return what + " must be a number within -90 and 90, got " + text;
            return {};
        },
        "", "latitude");
}

CLI::Validator finite(const std::string &what)
{
    return CLI::Validator(
        [what](std::string &text) -> std::string {
            // This tests whether a number was read, not its value, so 0 passes.
            if (!finiteNumber(text)) return what + " must be a finite number, got " + text;
            return {};
        },
        "", "finite");
}

}  // namespace gltool
