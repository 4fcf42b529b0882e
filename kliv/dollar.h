// System variables of the prompt text ("$" followed by a letter): the
// expansion of the raw text in the Temporary Buffer into the System Variable
// Buffer, with the date, the time, the countdown of the wait, the directory,
// free space, the DOS version, master-environment values and characters by
// hexadecimal code.
#pragma once
#include <cstdint>

#include "pc/machine.h"

namespace kliv {

// Day and month names, short and long (index 0 = Sunday, month 1 = January).
inline constexpr const char* short_day_names[7] = {"Sun", "Mon", "Tue", "Wed",
                                                   "Thu", "Fri", "Sat"};
inline constexpr const char* long_day_names[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};
inline constexpr const char* short_month_names[13] = {"",    "Jan", "Feb", "Mar", "Apr",
                                                      "May", "Jun", "Jul", "Aug", "Sep",
                                                      "Oct", "Nov", "Dec"};
inline constexpr const char* long_month_names[13] = {
    "",     "January", "February",  "March",   "April",    "May",     "June",
    "July", "August",  "September", "October", "November", "December"};

// The prompt text of the Temporary Buffer, expanded, from the start of the
// System Variable Buffer; always terminated within the buffer. Starts with
// short names ($V off) and reads the clock anew, so every run is current.
void expand_prompt(pc::machine& m);
// pos (in the Temporary Buffer) is just after a "$": appends the variable's
// value and leaves pos after what it used. A "$" at the very end stays "$".
void expand_variable(pc::machine& m, uint16_t& pos);
// pos is just after "$\": up to two hexadecimal digits (three when the first
// is "0"); pos is left on the first character not used. The code, in 8 bits.
uint8_t read_hex_code(uint16_t& pos);
// pos is just after "$%": appends the value of the master-environment
// variable named up to the next "%" (or "%NAME%" when it has none).
void expand_env_reference(pc::machine& m, uint16_t& pos);

// --- the countdown ($R seconds, $r minutes and seconds) --------------------
// Where the latest expansion put a countdown in the expanded text, and how
// wide it is there: the waits change its digits in place as the seconds go.
struct countdown_spot {
    uint16_t at;
    uint8_t width;
    bool minutes;  // $r: m:ss
};
constexpr int max_countdown_spots = 8;
// The spots of the latest expansion and the seconds they show.
int countdown_spots(const countdown_spot*& spots, long& shown);
// True when the latest expansion held a variable other than the countdown
// (its text may change as the clock's second turns).
bool expansion_uses_clock();
// The countdown of `left` seconds (-1: none, an empty text) in out (room for
// countdown_text_size), padded with blanks on the left to the width of the
// longest value of the run, so that the text keeps its length.
constexpr int countdown_text_size = 24;
void format_countdown(char* out, long left, bool minutes);

}  // namespace kliv
