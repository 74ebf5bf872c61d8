// Writes the report for one value through the console: the progress line goes
// out before the factorisation starts and stays until its result replaces it.
#include "report/report.hpp"

#include "console/console.hpp"
#include "factor/factor_table.hpp"
#include "factor/factorize.hpp"
#include "report/report_text.hpp"

namespace tul {

void factorAndReport(uint64_t value) {
    writeText(progressText(value));
    FactorTable table;
    table.exponent.fill(1);
    const int factorCount = value == 1 ? 0 : factorize(value, table);
    writeText(reportText(value, table, factorCount));
}

}  // namespace tul
