// SPDX-License-Identifier: GPL-3.0-or-later
/* The floor of osv-report's work: reads a document, splits it into lines and
 * the lines into fields, and sums the amounts (field 3 of the balance and
 * journal rows). Nothing more; what osv-report takes beyond this is the cost
 * of the report itself.
 *
 *     floor FILE.осв      prints the sum of the amounts
 */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { kBuffer = 1 << 16 };

/* "1234,56" (or with a point) as a number; other characters end it. */
static double Amount(const char* p, const char* end) {
  double value = 0, scale = 0;
  int negative = 0;
  if (p < end && *p == '-') negative = 1, ++p;
  for (; p < end; ++p) {
    if (*p >= '0' && *p <= '9') {
      value = value * 10 + (*p - '0');
      if (scale) scale *= 10;
    } else if ((*p == ',' || *p == '.') && !scale) {
      scale = 1;
    } else {
      break;
    }
  }
  if (scale) value /= scale;
  return negative ? -value : value;
}

static double total = 0;

static void Line(const char* p, const char* end) {
  if (p == end || *p == '[') return;
  const char* field = p;
  int n = 1;
  for (const char* q = p; q <= end; ++q) {
    if (q == end || *q == '|') {
      if (n == 3) {
        total += Amount(field, q);
        return;
      }
      ++n;
      field = q + 1;
    }
  }
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fputs("usage: floor FILE\n", stderr);
    return 2;
  }
  const int fd = open(argv[1], O_RDONLY);
  if (fd < 0) {
    perror(argv[1]);
    return 1;
  }
  static char buffer[kBuffer * 2];
  size_t kept = 0;
  for (;;) {
    const ssize_t n = read(fd, buffer + kept, kBuffer);
    if (n < 0) {
      perror(argv[1]);
      return 1;
    }
    const char* p = buffer;
    const char* const end = buffer + kept + (size_t)n;
    for (const char* nl; (nl = memchr(p, '\n', (size_t)(end - p))) != NULL; p = nl + 1)
      Line(p, nl > p && nl[-1] == '\r' ? nl - 1 : nl);
    kept = (size_t)(end - p);
    memmove(buffer, p, kept);
    if (n == 0) break;
  }
  if (kept) Line(buffer, buffer + kept);
  close(fd);
  printf("%.2f\n", total);
  return 0;
}
