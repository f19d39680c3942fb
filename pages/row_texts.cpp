#include "pages/row_texts.h"

#include "screen/format.h"
#include "screen/text_basics.h"

Text DecimalRight(uint32_t value, uint8_t width) { return PadLeft(DecimalText(value), ' ', width); }
