/*
 * Decrypts what `strcrypt encrypt` prints, in C99 or C++11 and later, with the standard
 * library only. Include this header where the expression `strcrypt encrypt -f c` prints is
 * used:
 *
 *   char *text = strcrypt_decrypt((const unsigned char *)"\x3a\xbe...", 16, "123", 1);
 *   ...
 *   free(text);
 *
 * A result of more than 4,095 bytes would make a longer string literal than C99 compilers have
 * to take, so its bytes come as an array, declared before the call that reads them:
 *
 *   static const unsigned char strcrypt_bytes_5f2c...[] = {58,190,...};
 *   char *text = strcrypt_decrypt(strcrypt_bytes_5f2c..., sizeof strcrypt_bytes_5f2c..., "123", 1);
 *
 * data, size: the encrypted bytes (data may be NULL when size is 0). password: the text's
 * password as GBK bytes, zero-terminated. algorithm: 2 for RC4, anything else for DES. Gives the
 * text as GBK bytes, up to the first zero byte the decryption gives, in a zero-terminated buffer
 * from malloc that the caller frees. Gives NULL when DES decryption fails (a wrong password or
 * algorithm) or memory runs out, and for arguments outside those above: a NULL password, NULL
 * data with a size, or a size of SIZE_MAX, which leaves no room for the terminating zero.
 */
#ifndef STRCRYPT_DECRYPT_H
#define STRCRYPT_DECRYPT_H

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

/* A cast and a null pointer that C++ builds warning of old-style casts and of 0 as a pointer
   take, and that C reads as its own. */
#ifdef __cplusplus
#define STRCRYPT_CAST(type, value) static_cast<type>(value)
#define STRCRYPT_NULL nullptr
#else
#define STRCRYPT_CAST(type, value) ((type)(value))
#define STRCRYPT_NULL NULL
#endif

/* Tables of the Data Encryption Standard, FIPS PUB 46-3; bit 1 is the most significant. */
static const unsigned char strcrypt_ip[64] = {
    58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
    62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
    57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
    61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};
static const unsigned char strcrypt_fp[64] = {
    40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
    38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
    36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
    34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};
static const unsigned char strcrypt_e[48] = {
    32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
    12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
    22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};
static const unsigned char strcrypt_p[32] = {
    16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
    2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};
static const unsigned char strcrypt_pc1[56] = {
    57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
    10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
    63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
    14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};
static const unsigned char strcrypt_pc2[48] = {
    14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10,
    23, 19, 12, 4,  26, 8,  16, 7,  27, 20, 13, 2,
    41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48,
    44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
static const unsigned char strcrypt_shifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};
static const unsigned char strcrypt_s[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8,  3,  10, 6,  12, 5,  9,  0, 7,
     0,  15, 7,  4, 14, 2,  13, 1,  10, 6,  12, 11, 9,  5,  3, 8,
     4,  1,  14, 8, 13, 6,  2,  11, 15, 12, 9,  7,  3,  10, 5, 0,
     15, 12, 8,  2, 4,  9,  1,  7,  5,  11, 3,  14, 10, 0,  6, 13},
    {15, 1,  8,  14, 6,  11, 3,  4,  9,  7, 2,  13, 12, 0, 5,  10,
     3,  13, 4,  7,  15, 2,  8,  14, 12, 0, 1,  10, 6,  9, 11, 5,
     0,  14, 7,  11, 10, 4,  13, 1,  5,  8, 12, 6,  9,  3, 2,  15,
     13, 8,  10, 1,  3,  15, 4,  2,  11, 6, 7,  12, 0,  5, 14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7,  11, 4,  2,  8,
     13, 7,  0,  9,  3, 4,  6,  10, 2,  8,  5,  14, 12, 11, 15, 1,
     13, 6,  4,  9,  8, 15, 3,  0,  11, 1,  2,  12, 5,  10, 14, 7,
     1,  10, 13, 0,  6, 9,  8,  7,  4,  15, 14, 3,  11, 5,  2,  12},
    {7,  13, 14, 3, 0,  6,  9,  10, 1,  2, 8, 5,  11, 12, 4,  15,
     13, 8,  11, 5, 6,  15, 0,  3,  4,  7, 2, 12, 1,  10, 14, 9,
     10, 6,  9,  0, 12, 11, 7,  13, 15, 1, 3, 14, 5,  2,  8,  4,
     3,  15, 0,  6, 10, 1,  13, 8,  9,  4, 5, 11, 12, 7,  2,  14},
    {2,  12, 4,  1,  7,  10, 11, 6,  8,  5,  3,  15, 13, 0, 14, 9,
     14, 11, 2,  12, 4,  7,  13, 1,  5,  0,  15, 10, 3,  9, 8,  6,
     4,  2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,  6,  3, 0,  14,
     11, 8,  12, 7,  1,  14, 2,  13, 6,  15, 0,  9,  10, 4, 5,  3},
    {12, 1,  10, 15, 9, 2,  6,  8,  0,  13, 3,  4,  14, 7,  5,  11,
     10, 15, 4,  2,  7, 12, 9,  5,  6,  1,  13, 14, 0,  11, 3,  8,
     9,  14, 15, 5,  2, 8,  12, 3,  7,  0,  4,  10, 1,  13, 11, 6,
     4,  3,  2,  12, 9, 5,  15, 10, 11, 14, 1,  7,  6,  0,  8,  13},
    {4,  11, 2,  14, 15, 0, 8,  13, 3,  12, 9, 7,  5,  10, 6, 1,
     13, 0,  11, 7,  4,  9, 1,  10, 14, 3,  5, 12, 2,  15, 8, 6,
     1,  4,  11, 13, 12, 3, 7,  14, 10, 15, 6, 8,  0,  5,  9, 2,
     6,  11, 13, 8,  1,  4, 10, 7,  9,  5,  0, 15, 14, 2,  3, 12},
    {13, 2,  8,  4, 6,  15, 11, 1,  10, 9,  3,  14, 5,  0,  12, 7,
     1,  15, 13, 8, 10, 3,  7,  4,  12, 5,  6,  11, 0,  14, 9,  2,
     7,  11, 4,  1, 9,  12, 14, 2,  0,  6,  10, 13, 15, 3,  5,  8,
     2,  1,  14, 7, 4,  10, 8,  13, 15, 12, 9,  0,  3,  5,  6,  11}};

/* The bits of `value` (`width` bits wide) that `table` picks, in the table's order. */
static inline uint64_t strcrypt_permute(uint64_t value, unsigned width, const unsigned char *table,
                                        unsigned count) {
  uint64_t out = 0;
  unsigned k;
  for (k = 0; k < count; ++k) {
    out = (out << 1) | ((value >> (width - STRCRYPT_CAST(unsigned, table[k]))) & 1u);
  }
  return out;
}

/* The 16 round keys of the password, 48 bits each, in the order that deciphers. */
static inline void strcrypt_round_keys(const char *password, uint64_t keys[16]) {
  unsigned char key[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  uint64_t bits = 0, c, d;
  size_t k;
  unsigned round, bit;
  for (k = 0; password[k] != '\0'; ++k) key[k % 8] ^= STRCRYPT_CAST(unsigned char, password[k]);
  /* Key bit 8k+1 is bit 0x01 of key byte k, not 0x80 as in the standard: the cipher's one
     departure from it, which the encrypted bytes depend on. */
  for (k = 0; k < 8; ++k) {
    for (bit = 0; bit < 8; ++bit) {
      bits = (bits << 1) | ((STRCRYPT_CAST(unsigned, key[k]) >> bit) & 1u);
    }
  }
  bits = strcrypt_permute(bits, 64, strcrypt_pc1, 56);
  c = bits >> 28;
  d = bits & 0xFFFFFFFu;
  for (round = 0; round < 16; ++round) {
    unsigned shift = strcrypt_shifts[round];
    c = ((c << shift) | (c >> (28 - shift))) & 0xFFFFFFFu;
    d = ((d << shift) | (d >> (28 - shift))) & 0xFFFFFFFu;
    keys[15 - round] = strcrypt_permute((c << 28) | d, 56, strcrypt_pc2, 48);
  }
}

static inline void strcrypt_decipher_block(unsigned char block[8], const uint64_t keys[16]) {
  uint64_t value = 0, left, right;
  unsigned round, box, k;
  for (k = 0; k < 8; ++k) value = (value << 8) | block[k];
  value = strcrypt_permute(value, 64, strcrypt_ip, 64);
  left = value >> 32;
  right = value & 0xFFFFFFFFu;
  for (round = 0; round < 16; ++round) {
    uint64_t expanded = strcrypt_permute(right, 32, strcrypt_e, 48) ^ keys[round];
    uint64_t sboxes = 0, next;
    for (box = 0; box < 8; ++box) {
      unsigned six = STRCRYPT_CAST(unsigned, expanded >> (42 - 6 * box)) & 63u;
      unsigned row = ((six >> 4) & 2u) | (six & 1u), column = (six >> 1) & 15u;
      sboxes = (sboxes << 4) | strcrypt_s[box][row * 16 + column];
    }
    next = left ^ strcrypt_permute(sboxes, 32, strcrypt_p, 32);
    left = right;
    right = next;
  }
  value = strcrypt_permute((right << 32) | left, 64, strcrypt_fp, 64);
  for (k = 0; k < 8; ++k) block[k] = STRCRYPT_CAST(unsigned char, value >> (56 - 8 * k));
}

/* Deciphers the DES frame in place and gives 1, with the length of the data it holds (behind
   its 4-byte little-endian header) in *length; 0 when the frame is not one encryption can have
   written. Unsigned throughout, so that no sum overflows whatever the width of long or size_t;
   a header that reads as a negative 32-bit count is refused, as strcrypt refuses it. */
static inline int strcrypt_des_decrypt(unsigned char *frame, size_t size, const char *password,
                                       size_t *length) {
  uint64_t keys[16];
  uint32_t held;
  size_t at;
  if (size < 8 || size % 8 != 0) return 0;
  strcrypt_round_keys(password, keys);
  for (at = 0; at < size; at += 8) strcrypt_decipher_block(frame + at, keys);
  held = STRCRYPT_CAST(uint32_t, frame[0]) | STRCRYPT_CAST(uint32_t, frame[1]) << 8 |
         STRCRYPT_CAST(uint32_t, frame[2]) << 16 | STRCRYPT_CAST(uint32_t, frame[3]) << 24;
  /* The header, the data, then fewer than 8 bytes of zero padding up to the frame's end. */
  if (held < 1 || held > 0x7FFFFFFFu || held > size - 4 || size - 4 - held >= 8) return 0;
  *length = held;
  return 1;
}

static inline void strcrypt_rc4(unsigned char *data, size_t size, const char *password) {
  unsigned char s[256], swap;
  size_t length = strlen(password), at;
  unsigned i = 0, j = 0, x;
  for (x = 0; x < 256; ++x) s[x] = STRCRYPT_CAST(unsigned char, x);
  if (length > 0) { /* the empty password leaves the permutation as it is */
    for (x = 0; x < 256; ++x) {
      j = (j + s[x] + STRCRYPT_CAST(unsigned char, password[x % length])) & 255u;
      swap = s[x];
      s[x] = s[j];
      s[j] = swap;
    }
  }
  j = 0;
  for (at = 0; at < size; ++at) {
    i = (i + 1) & 255u;
    j = (j + s[i]) & 255u;
    swap = s[i];
    s[i] = s[j];
    s[j] = swap;
    data[at] ^= s[(s[i] + s[j]) & 255u];
  }
}

static inline char *strcrypt_decrypt(const unsigned char *data, size_t size, const char *password,
                                     int algorithm) {
  void *buffer;
  unsigned char *plain;
  size_t start = 0, length = size;
  if ((!data && size > 0) || !password || size == SIZE_MAX) return STRCRYPT_NULL;
  buffer = malloc(size + 1);
  if (!buffer) return STRCRYPT_NULL;
  plain = STRCRYPT_CAST(unsigned char *, buffer);
  if (size > 0) memcpy(plain, data, size);
  if (size > 0 && algorithm == 2) {
    strcrypt_rc4(plain, size, password);
  } else if (size > 0) {
    if (!strcrypt_des_decrypt(plain, size, password, &length)) {
      free(buffer);
      return STRCRYPT_NULL;
    }
    start = 4;
  }
  memmove(plain, plain + start, length);
  plain[length] = '\0'; /* the text ends at its first zero byte, as the code line reads it */
  return STRCRYPT_CAST(char *, buffer);
}

#undef STRCRYPT_CAST
#undef STRCRYPT_NULL

#endif
