// Byte classes of Shift-JIS, for code that must step over double-byte
// characters so that a second byte 0x5C is never taken for a backslash.
#ifndef TARVO_TEXT_SJIS_BYTES_H
#define TARVO_TEXT_SJIS_BYTES_H

constexpr bool is_sjis_lead_byte(unsigned char b) {
  return (b >= 0x81 && b <= 0x9f) || (b >= 0xe0 && b <= 0xfc);
}

constexpr bool is_sjis_trail_byte(unsigned char b) {
  return (b >= 0x40 && b <= 0x7e) || (b >= 0x80 && b <= 0xfc);
}

#endif
