// The report's texts byte for byte from hand-filled tables; for values the
// engine factors, the listed powers are primes that multiply back to the
// value; and the writer puts out the progress line before the result.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "factor/factorize.hpp"
#include "report/report.hpp"
#include "report/report_text.hpp"
#include "tests/support/reference_prime.hpp"
#include "tests/support/xorshift.hpp"
#include "tests/unit/recording_console.hpp"

namespace {

using Factors = std::vector<std::pair<uint64_t, uint64_t>>;

struct Filled {
    tul::FactorTable table;
    int count = 0;
};

// A table as the writer hands it over: every exponent 1 but the filled ones.
Filled filledTable(const Factors& factors) {
    Filled filled;
    filled.table.exponent.fill(1);
    for (const auto& [prime, exponent] : factors) {
        ++filled.count;
        filled.table.prime[filled.count] = prime;
        filled.table.exponent[filled.count] = exponent;
    }
    return filled;
}

// Distinct primes, each dividing once.
Factors onceEach(std::initializer_list<uint64_t> primes) {
    Factors factors;
    for (const uint64_t prime : primes) factors.emplace_back(prime, 1);
    return factors;
}

std::string reportOf(uint64_t value, const Factors& factors) {
    const Filled filled = filledTable(factors);
    return tul::reportText(value, filled.table, filled.count);
}

std::string heading(const std::string& valueText) {
    return "\r       Scomposizione in fattori primi di " + valueText + std::string(50, ' ') + "\n\n";
}

std::string checkLines(const std::string& productText) {
    return "\n\r========================================\n\r       " + productText + "\n\n\n";
}

TEST(ReportText, ProgressLineNamesTheValue) {
    EXPECT_EQ(tul::progressText(720), "\n Scomposizione in fattori primi di 720 in corso . . .");
    EXPECT_EQ(tul::progressText(8999999999999999999ULL),
              "\n Scomposizione in fattori primi di 8999999999999999999 in corso . . .");
}

// As wide as the prime message for 1 would be, so the progress line is gone.
TEST(ReportText, SaysOneHasNoPrimeFactors) {
    EXPECT_EQ(reportOf(1, {}), "\r       1  NON HA FATTORI PRIMI!" + std::string(45, ' ') + "\n\n\n");
}

TEST(ReportText, CallsASinglePrimeOnceOverPrime) {
    const struct {
        uint64_t value;
        const char* text;
    } cases[] = {{2, "2"}, {97, "97"}, {4294967291ULL, "4294967291"}, {8999999999999999983ULL, "8999999999999999983"}};
    for (const auto& c : cases) {
        EXPECT_EQ(reportOf(c.value, {{c.value, 1}}),
                  std::string("\r       ") + c.text + "  E' UN NUMERO PRIMO!" + std::string(47, ' ') + "\n\n\n")
            << c.text;
    }
}

// Only the part between the heading and the rule depends on the factors.
TEST(ReportText, ListsFactorsWithExponentsAndChecksTheProduct) {
    const struct {
        uint64_t value;
        const char* text;
        Factors factors;
        const char* factorLines;
    } cases[] = {
        {4, "4", {{2, 2}}, "\n\r       2 elevato a 2 ="},
        {720, "720", {{2, 4}, {3, 2}, {5, 1}}, "\n\r       2 elevato a 4 x\n\r       3 elevato a 2 x\n\r       5 ="},
        {4611686018427387904ULL, "4611686018427387904", {{2, 62}}, "\n\r       2 elevato a 62 ="},
        {4052555153018976267ULL, "4052555153018976267", {{3, 39}}, "\n\r       3 elevato a 39 ="},
        {4611686014132420609ULL, "4611686014132420609", {{2147483647, 2}}, "\n\r       2147483647 elevato a 2 ="},
        {8999999999999999999ULL, "8999999999999999999", onceEach({7589, 16937, 177127, 395309}),
         "\n\r       7589 x\n\r       16937 x\n\r       177127 x\n\r       395309 ="},
        {614889782588491410ULL, "614889782588491410",
         onceEach({2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47}),
         "\n\r       2 x\n\r       3 x\n\r       5 x\n\r       7 x\n\r       11 x"
         "\n\r       13 x\n\r       17 x\n\r       19 x\n\r       23 x\n\r       29 x"
         "\n\r       31 x\n\r       37 x\n\r       41 x\n\r       43 x\n\r       47 ="},
        {3825123056546413051ULL, "3825123056546413051", onceEach({149491, 747451, 34233211}),
         "\n\r       149491 x\n\r       747451 x\n\r       34233211 ="},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reportOf(c.value, c.factors), heading(c.text) + c.factorLines + checkLines(c.text)) << c.text;
    }
}

// The check line multiplies what the lines list, so a table that does not
// hold the value's factorisation cannot show the value there.
TEST(ReportText, CheckProductComesFromTheListedPowersNotFromTheValue) {
    EXPECT_EQ(reportOf(12, {{2, 2}}), heading("12") + "\n\r       2 elevato a 2 =" + checkLines("4"));
    EXPECT_EQ(
        reportOf(360, {{2, 3}, {3, 2}, {7, 1}}),
        heading("360") + "\n\r       2 elevato a 3 x\n\r       3 elevato a 2 x\n\r       7 =" + checkLines("504"));
}

// The factor lines read back: (prime, exponent) per line, and the check line.
struct ReadBack {
    Factors factors;
    std::string checkText;
    bool wellFormed = false;
};

ReadBack readBack(const std::string& text, const std::string& valueText) {
    ReadBack back;
    const std::string head = heading(valueText);
    const std::string rule = "\n\r========================================\n\r       ";
    const size_t ruleAt = text.find(rule);
    if (text.compare(0, head.size(), head) != 0 || ruleAt == std::string::npos) return back;
    std::string lines = text.substr(head.size(), ruleAt - head.size());
    const std::string lineStart = "\n\r       ";
    size_t at = 0;
    while (at < lines.size()) {
        if (lines.compare(at, lineStart.size(), lineStart) != 0) return back;
        at += lineStart.size();
        const size_t end = lines.find(lineStart, at);
        const std::string line = lines.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? lines.size() : end;
        const bool last = at == lines.size();
        if (line.size() < 3 || line.substr(line.size() - 2) != (last ? " =" : " x")) return back;
        const std::string powerText = line.substr(0, line.size() - 2);
        const size_t raised = powerText.find(" elevato a ");
        const uint64_t prime = std::stoull(powerText.substr(0, raised));
        const uint64_t exponent = raised == std::string::npos ? 1 : std::stoull(powerText.substr(raised + 11));
        if (raised != std::string::npos && exponent < 2) return back;
        back.factors.emplace_back(prime, exponent);
    }
    const std::string tail = text.substr(ruleAt + rule.size());
    if (tail.size() < 3 || tail.substr(tail.size() - 3) != "\n\n\n") return back;
    back.checkText = tail.substr(0, tail.size() - 3);
    back.wellFormed = true;
    return back;
}

// The product of the listed powers, or 0 where it passes 2^64.
uint64_t productOf(const Factors& factors) {
    uint64_t product = 1;
    for (const auto& [prime, exponent] : factors) {
        for (uint64_t i = 0; i < exponent; ++i) {
            if (prime == 0 || product > UINT64_MAX / prime) return 0;
            product *= prime;
        }
    }
    return product;
}

// Every value from 2 up to a bound and seeded ones across the whole range: the
// report the engine's table gives lists increasing primes whose powers multiply
// back to the value, and its check line shows the value.
TEST(ReportText, ListedPowersArePrimesThatMultiplyBackToTheValue) {
    std::vector<uint64_t> values;
    for (uint64_t n = 2; n <= 20000; ++n) values.push_back(n);
    tul::test::Xorshift words;
    for (int i = 0; i < 2000; ++i) {
        const uint64_t word = words.next() % 8999999999999999999ULL + 1;
        values.push_back(word >> (i % 60));
    }
    for (const uint64_t value : values) {
        if (value < 2) continue;
        tul::FactorTable table;
        table.exponent.fill(1);
        const int count = tul::factorize(value, table);
        const std::string valueText = std::to_string(value);
        const std::string text = tul::reportText(value, table, count);
        if (tul::test::referenceIsPrime(value)) {
            EXPECT_EQ(text, "\r       " + valueText + "  E' UN NUMERO PRIMO!" + std::string(47, ' ') + "\n\n\n");
            continue;
        }
        const ReadBack back = readBack(text, valueText);
        ASSERT_TRUE(back.wellFormed) << value << testing::PrintToString(text);
        EXPECT_EQ(back.checkText, valueText) << value;
        EXPECT_EQ(productOf(back.factors), value) << value;
        for (size_t k = 0; k < back.factors.size(); ++k) {
            EXPECT_TRUE(tul::test::referenceIsPrime(back.factors[k].first)) << value << ": " << back.factors[k].first;
            if (k > 0) {
                EXPECT_LT(back.factors[k - 1].first, back.factors[k].first) << value;
            }
        }
    }
}

class Report : public testing::Test {
protected:
    void SetUp() override { tul::test::recordingConsole() = {}; }
};

// The progress line goes out whole, on its own, before anything of the result.
TEST_F(Report, WritesTheProgressLineThenTheResultOverIt) {
    tul::factorAndReport(720);
    const std::vector<std::string> expected = {tul::progressText(720), reportOf(720, {{2, 4}, {3, 2}, {5, 1}})};
    EXPECT_EQ(tul::test::recordingConsole().texts, expected);
}

TEST_F(Report, WritesThatOneHasNoPrimeFactors) {
    tul::factorAndReport(1);
    const std::vector<std::string> expected = {tul::progressText(1), reportOf(1, {})};
    EXPECT_EQ(tul::test::recordingConsole().texts, expected);
}

TEST_F(Report, WritesThePrimeMessageForAPrime) {
    tul::factorAndReport(97);
    const std::vector<std::string> expected = {tul::progressText(97), reportOf(97, {{97, 1}})};
    EXPECT_EQ(tul::test::recordingConsole().texts, expected);
}

}  // namespace
