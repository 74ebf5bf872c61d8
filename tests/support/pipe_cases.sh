# The whole runs through pipes that a port of tul must run as the host's
# program does; sourced, not run, by the cross and the Windows comparisons.

long_line=$(printf '7%.0s' $(seq 100000))

# Name, then the input as a printf format. The values take every path of the
# engine: table primes, prime powers, rho, ECM at each plan, primes near the
# top of the range; then the rejected entries and the ways a line can end.
pipe_cases=(
  "one|1\n"
  "two|2\n"
  "table primes|360\n"
  "largest value|8999999999999999999\n"
  "largest prime|8999999999999999983\n"
  "large prime|4611686018427387847\n"
  "power of two|4611686018427387904\n"
  "power of three|4052555153018976267\n"
  "square of a large prime|4611686014132420609\n"
  "cube of a prime|8998873062456159973\n"
  "two 32-bit primes|8999999118000015833\n"
  "two 31-bit primes|3458764458522837017\n"
  "two 30-bit primes|1152920387915385191\n"
  "two 26-bit primes|4503592513831417\n"
  "two 20-bit primes|1099490656307\n"
  "a 21-bit and a 42-bit prime|8999999999991874453\n"
  "three 21-bit primes|3890919590356047233\n"
  "Carmichael number|8911\n"
  "strong pseudoprime to the bases 2 to 23|3825123056546413051\n"
  "many small factors|6983776800\n"
  "factorial of twenty|2432902008176640000\n"
  "zero|0\n"
  "letters|abc\n"
  "sign|+5\n"
  "leading zero|012\n"
  "too large|9000000000000000000\n"
  "twenty digits|12345678901234567890\n"
  "trailing blank|12 \n"
  "empty input|"
  "empty line|\n"
  "CRLF|360\r\n"
  "carriage return inside|3\r6\r0\n"
  "Ctrl+Z ends the line|36\x1a0\n"
  "Ctrl+Z alone|\x1a"
  "last line without line feed|97"
  "second line ignored|abc\n360\n"
  "long line|${long_line}\n"
  "long line of a valid prefix|1${long_line}"
)
