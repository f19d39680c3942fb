#include "pages/row_texts.h"

#include "screen/format.h"
#include "screen/text_basics.h"

Text DecimalRight(uint32_t value, uint8_t width) {
  Text t = DecimalText(value);
  PadLeftInPlace(t, ' ', width);
  return t;
}
