// The end-of-wait test: the keys and the mouse first (a key of the list, any
// key, a click, the end of the script's input), then the time-out and the
// wait-until hour.
#include "kliv/wait_end.h"

#include "kliv/parser_keys.h"
#include "kliv/settings.h"
#include "kliv/wait_time.h"
#include "pc/dos.h"
#include "screen/kit.h"

namespace kliv {

bool default_answers()
{
    return settings.default_code >= 0 && settings.key_list_given && !settings.wait_clock_shown;
}

int check_input_end(pc::machine& m)
{
    // A wait with a default answer ends by itself when the input ends.
    bool answers_by_default = default_answers();
    m.wait_is_timed(settings.timeout_seconds != 0 || settings.wait_until_enabled ||
                    answers_by_default);
    if (m.input_ended()) {
        if (answers_by_default)
            return settings.default_code;
        // Nobody can answer a key list any more: the wait ends with 0, as the
        // end of input ends it, through the clean-up (--print's line
        // included). A list that takes Enter gets the Enter the end of input
        // hands over first.
        bool timed = settings.timeout_seconds != 0 || settings.wait_until_enabled;
        if (settings.key_list_given && !timed && match_listed_key('\r', 0x1C) == no_match)
            return 0;
    }
    if (values.use_mouse) {
        uint32_t event = 0;
        int row = 0, col = 0;
        // Releases, clicks and double clicks of any button; the event stays
        // recorded, so a click seen once is seen by every later step.
        if (screen::poll_mouse_event(m, 0xCF, 0xF000, screen::mouse_keep_event, event, row, col) ==
            -2)
            values.use_mouse = 0;
        else
            values.last_mouse_event = event;
    }
    // F11 and F12 come only through the enhanced keyboard services, and the
    // DOS status would drop them unseen: the kit looks first (after the break
    // check, so Ctrl-C is never taken for a key).
    pc::dos_check_break(m);
    int peek_ch = 0, peek_scan = 0;
    bool enhanced_key = screen::key_waiting(m, peek_ch, peek_scan);
    bool key_typed = enhanced_key || (settings.key_list_given ? pc::dos_key_waiting(m)
                                                              : m.dos.pending_scan >= 0);
    if (key_typed || values.last_mouse_event != 0) {
        // A locked hour wait leaves keys in the buffer for the clean-up.
        if (!settings.wait_clock_shown) {
            if (!settings.key_list_given)
                return 0;
            // A click is no key of the list. Waiting here for the next key
            // would freeze the prompt and keep the time-out and the clock
            // from ever ending the wait, so only a key already typed is read.
            if (key_typed) {
                int scan = 0;
                int ch = screen::read_key(m, scan);
                values.last_scan_code = int16_t(scan);
                int code = match_listed_key(ch, scan);
                if (code != no_match)
                    return code;
                // Enter takes the default, unless the list makes it an answer.
                if (ch == '\r' && default_answers())
                    return settings.default_code;
            }
        }
    }
    return wait_goes_on;
}

int check_wait_end(pc::machine& m)
{
    int code = check_input_end(m);
    if (code != wait_goes_on)
        return code;
    if (timed_out(m))
        return 1;
    if (hour_reached(m) && settings.wait_until_enabled)
        return 202;
    return wait_goes_on;
}

}  // namespace kliv
