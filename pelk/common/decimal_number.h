#ifndef PELK_COMMON_DECIMAL_NUMBER_H
#define PELK_COMMON_DECIMAL_NUMBER_H

namespace pelk {

// Reads [first, last) whole as a decimal number, as std::from_chars reads it
// (general format), into value; false, with value untouched, when the text is
// not one number. A plain decimal of up to 15 digits ("-12.3456", the form
// the server writes nearly every number in) is worked out directly: its
// digits as an integer, divided by the power of ten, both exact in a double,
// give the one correctly rounded result that std::from_chars gives too, bit
// for bit. Everything else (an exponent, more digits) is left to it.
bool readDecimal(const char* first, const char* last, double& value);

// The plain decimal that p starts with, read as readDecimal() reads it, into
// value; returns where it ends (the caller tells whether what follows ends a
// number), or nullptr, value untouched, when p starts with no plain decimal
// of up to 15 digits. p points into a text ended by '\0'.
const char* readPlainDecimal(const char* p, double& value);

}  // namespace pelk

#endif
