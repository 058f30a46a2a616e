// The host's declarations file must describe the same fifteen functions as
// the C header: names, argument kinds in order, and result types.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "glyphline.h"

namespace {

// The common form both parsers reduce a declaration to, so that a C and a host declaration can be
// compared as plain text.
struct Signature {
    std::string result;               // "void", "double" or "int"
    std::vector<std::string> params;  // "double", "int", "double*", "int*", "PtXY*", "SegXY*"
};

using Signatures = std::map<std::string, Signature>;

// A file that cannot be opened gives an empty string and no error here; the checks on the parsed
// content have to notice it.
std::string slurp(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string trim(const std::string &s)
{
    const auto b = s.find_first_not_of(" \t\n");
    const auto e = s.find_last_not_of(" \t\n");
    // Blank text has no first character to keep and would give npos as a start, hence the separate
    // case.
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// Splitting at each comma is enough because the declarations read here have no nested commas.
// Empty items and a lone "void" are dropped, so f() and f(void) both give no parameters.
std::vector<std::string> splitParams(const std::string &list)
{
    std::vector<std::string> out;
    std::stringstream ss(list);
    std::string item;
    while (std::getline(ss, item, ','))
        if (!trim(item).empty() && trim(item) != "void") out.push_back(trim(item));
    return out;
}

// C kinds: "const PtXY *cont" -> PtXY*, "int32_t nLine" -> int.
std::string cKind(std::string decl)
{
    decl = std::regex_replace(decl, std::regex(R"(\bconst\b)"), "");
    const bool pointer = decl.find('*') != std::string::npos;
    std::smatch m;
    // The word boundaries keep a type name from matching inside a longer identifier. A type
    // outside these four leaves the base empty.
    std::regex_search(decl, m, std::regex(R"(\b(double|int32_t|PtXY|SegXY)\b)"));
    std::string base = m[1];
    if (base == "int32_t") base = "int";
    return pointer ? base + "*" : base;
}

Signatures fromHeader(const std::string &text)
{
    Signatures sigs;
    // The groups are result, name and argument list. The list runs up to the first closing
    // parenthesis and may span lines, so wrapped declarations are read too.
    const std::regex decl(R"(GLYPHLINE_API\s+(\w+)\s+GLYPHLINE_CALL\s+(\w+)\s*\(([^)]*)\)\s*;)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), decl); it != std::sregex_iterator(); ++it) {
        Signature s;
        s.result = (*it)[1] == "int32_t" ? "int" : std::string((*it)[1]);
        for (const auto &p : splitParams((*it)[3])) s.params.push_back(cKind(p));
        sigs[(*it)[2]] = s;
    }
    return sigs;
}

// Host kinds: "ByVal x As Float" -> double, "nCont As Integer" -> int*,
// "cont As PtXY" -> PtXY*.
std::string hostKind(const std::string &param, std::string &error)
{
    std::smatch m;
    // The whole parameter must match, so an unexpected extra word is reported instead of being
    // skipped.
    if (!std::regex_match(param, m, std::regex(R"((ByVal\s+)?\w+\s+As\s+(\w+))"))) {
        error = "unreadable argument: " + param;
        return "";
    }
    const bool byValue = m[1].matched;
    const std::string type = m[2];
    // Other type names pass through unchanged, which is how PtXY and SegXY keep their names.
    std::string base = type == "Float" ? "double" : type == "Integer" ? "int" : type;
    if ((base == "PtXY" || base == "SegXY") && byValue) error = "records are passed by reference: " + param;
    // Without ByVal a host argument is passed by reference, which is a pointer on the C side.
    return byValue ? base : base + "*";
}

// Problems are collected in `errors` and parsing goes on, so one run can report several bad
// declarations.
Signatures fromHostFile(const std::string &text, std::vector<std::string> &errors)
{
    Signatures sigs;
    // Group 4 is the whole optional "As type" clause and group 5 the type alone; a Sub must lack
    // the clause and a Function needs it.
    const std::regex decl(R"re(Declare\s+(Sub|Function)\s+(\w+)\s+Lib\s+"glyphline\.dll"\s*\(([^)]*)\)(\s+As\s+(\w+))?)re");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), decl); it != std::sregex_iterator(); ++it) {
        Signature s;
        const std::string kind = (*it)[1];
        if (kind == "Sub") {
            s.result = "void";
            if ((*it)[4].matched) errors.push_back(std::string((*it)[2]) + ": a Sub has no result");
        } else {
            const std::string type = (*it)[5];
            // The question mark keeps an unknown or absent result type from equalling a header
            // type: "As Long" becomes "?Long".
            s.result = type == "Float" ? "double" : type == "Integer" ? "int" : "?" + type;
        }
        for (const auto &p : splitParams((*it)[3])) {
            std::string error;
            s.params.push_back(hostKind(p, error));
            if (!error.empty()) errors.push_back(std::string((*it)[2]) + ": " + error);
        }
        sigs[(*it)[2]] = s;
    }
    return sigs;
}

// Gives text such as "int(PtXY*, int*)", so a mismatch prints both signatures in full.
std::string show(const Signature &s)
{
    std::string out = s.result + "(";
    for (std::size_t i = 0; i < s.params.size(); ++i) out += (i ? ", " : "") + s.params[i];
    return out + ")";
}

TEST(HostDeclarations, MatchTheCHeader)
{
    const Signatures header = fromHeader(slurp(GLYPHLINE_SOURCE_DIR "/include/glyphline.h"));
    std::vector<std::string> errors;
    const Signatures host = fromHostFile(slurp(GLYPHLINE_SOURCE_DIR "/include/glyphline.inc"), errors);
    for (const auto &e : errors) ADD_FAILURE() << e;

    // This stops the test before the comparison: an unread header would give an empty map, and the
    // loop below would have nothing to compare.
    ASSERT_EQ(header.size(), 15u) << "the header's declarations were not all read";
    for (const auto &[name, sig] : header) {
        const auto it = host.find(name);
        if (it == host.end()) {
            ADD_FAILURE() << name << " is not declared for hosts";
            continue;
        }
        EXPECT_EQ(show(it->second), show(sig)) << name;
    }
    // The loop above finds header functions that hosts lack; this one finds the reverse, a host
    // declaration with no function behind it.
    for (const auto &[name, sig] : host)
        EXPECT_TRUE(header.count(name)) << name << " is declared for hosts but not exported";
}

// Records cross the boundary by pointer, so the order and type of their fields must agree; the
// patterns fix both and allow any white space between the words.
TEST(HostDeclarations, RecordTypesMatchTheHeader)
{
    const std::string text = slurp(GLYPHLINE_SOURCE_DIR "/include/glyphline.inc");
    const std::regex pt(R"(Type\s+PtXY\s+x\s+As\s+Float\s+y\s+As\s+Float\s+End\s+Type)");
    const std::regex seg(
        R"(Type\s+SegXY\s+x1\s+As\s+Float\s+y1\s+As\s+Float\s+x2\s+As\s+Float\s+y2\s+As\s+Float\s+End\s+Type)");
    EXPECT_TRUE(std::regex_search(text, pt));
    EXPECT_TRUE(std::regex_search(text, seg));
}

// Hosts size their point-list arrays by the cap; both files must give the
// same number, and it must be the one the library enforces.
TEST(HostDeclarations, PointListCapMatchesTheHeader)
{
    const std::string text = slurp(GLYPHLINE_SOURCE_DIR "/include/glyphline.inc");
    std::smatch m;
    // Fatal on failure, since the next check converts the captured digits.
    ASSERT_TRUE(std::regex_search(text, m, std::regex(R"(Define\s+GLYPHLINE_MAX_LIST_POINTS\s+(\d+))")));
    EXPECT_EQ(std::stol(m[1]), GLYPHLINE_MAX_LIST_POINTS);
    // Pins the number itself, so changing both files together still fails here.
    EXPECT_EQ(GLYPHLINE_MAX_LIST_POINTS, 20000);
}

}  // namespace
