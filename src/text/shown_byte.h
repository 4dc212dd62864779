#ifndef TARVO_TEXT_SHOWN_BYTE_H
#define TARVO_TEXT_SHOWN_BYTE_H

// How a byte that came from a file or a file name is shown: a control byte
// (0x00-0x1F, 0x7F) as "?", so that no such text can drive the terminal.
// Shift-JIS text holds no such byte, so real names show unchanged; stored
// bytes are never changed.
constexpr char shown_byte(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b < 0x20 || b == 0x7f ? '?' : c;
}

#endif
