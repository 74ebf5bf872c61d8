// The report's texts as the screen shows them. The check product is formed
// from the listed powers, so that it shows the value only when they multiply
// back to it.
#include "report/report_text.hpp"

#include "report/decimal.hpp"
#include "report/integer_power.hpp"

namespace tul {

std::string progressText(uint64_t value) {
    return "\n Scomposizione in fattori primi di " + renderDecimal(value) + " in corso . . .";
}

std::string reportText(uint64_t value, const FactorTable& table, int factorCount) {
    const std::string valueText = renderDecimal(value);
    // 1 is not prime: its factorisation is empty. The line is as wide as the
    // prime message, so it blanks the progress line just as well.
    if (factorCount == 0) return "\r       " + valueText + "  NON HA FATTORI PRIMI!" + std::string(45, ' ') + "\n\n\n";
    if (factorCount == 1 && table.exponent[1] == 1) {
        return "\r       " + valueText + "  E' UN NUMERO PRIMO!" + std::string(47, ' ') + "\n\n\n";
    }

    std::string text = "\r       Scomposizione in fattori primi di " + valueText + std::string(50, ' ') + "\n\n";
    uint64_t checkProduct = 1;
    for (int slot = 1; slot <= factorCount; ++slot) {
        text += "\n\r       ";
        text += renderDecimal(table.prime[slot]);
        if (table.exponent[slot] > 1) {
            text += " elevato a ";
            text += renderDecimal(table.exponent[slot]);
            checkProduct *= integerPower(table.prime[slot], table.exponent[slot]);
        } else {
            checkProduct *= table.prime[slot];
        }
        text += slot < factorCount ? " x" : " =";
    }
    text += "\n\r========================================";
    text += "\n\r       ";
    text += renderDecimal(checkProduct);
    text += "\n\n\n";
    return text;
}

}  // namespace tul
