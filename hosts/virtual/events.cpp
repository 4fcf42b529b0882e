// The scripted events of a virtual PC's run, read from their text form.
#include "hosts/virtual/events.h"

#include <cstdio>
#include <cstdlib>

namespace vpc {

// Turns script text into event records: parse_events cuts the text at blanks and hands each piece
// to parse_event, which splits it at the first colon into a kind and an argument. Both return
// false at the first failure with a message in error, which success leaves untouched. The event is
// reset before parsing, so fields its kind does not use keep their defaults.
bool parse_event(const std::string& text, event& out, std::string& error)
{
    out = event{};
    if (text == "break") {
        out.kind = event_kind::brk;
        return true;
    }
    auto colon = text.find(':');
    if (colon == std::string::npos) {
        error = "unknown event \"" + text + "\"";
        return false;
    }
    // Later colons stay in the argument: "key::" gives kind "key" and argument ":".
    std::string kind = text.substr(0, colon), arg = text.substr(colon + 1);
    if (kind == "wait") {
        char* end = nullptr;
        unsigned long n = std::strtoul(arg.c_str(), &end, 10);
        // strtoul turns an empty string into 0 with *end at the terminator, so "wait:" needs its
        // own test; *end catches a tail, as in "5x".
        if (arg.empty() || *end || n > 0xFFFFFFFFul) {
            error = "bad tick count in \"" + text + "\"";
            return false;
        }
        out.kind = event_kind::wait;
        out.ticks = uint32_t(n);
        return true;
    }
    if (kind == "key") {
        const pc::key_entry* k = arg == " " ? pc::key_find("Space") : pc::key_find(arg.c_str());
        if (!k) {
            error = "unknown key \"" + arg + "\"";
            return false;
        }
        out.kind = event_kind::key;
        out.key = k->enhanced;
        return true;
    }
    if (kind == "click") {
        std::string button = arg, at;
        auto a = arg.find('@');
        if (a != std::string::npos) {
            button = arg.substr(0, a);
            at = arg.substr(a + 1);
        }
        out.kind = event_kind::click;
        if (button == "left")
            out.button = pc::mouse_button::left;
        else if (button == "right")
            out.button = pc::mouse_button::right;
        else if (button == "middle")
            out.button = pc::mouse_button::middle;
        else {
            error = "unknown mouse button \"" + button + "\"";
            return false;
        }
        if (!at.empty()) {
            int r, c;
            char extra;
            // The %c is there to catch a tail: "3,4" converts two items and passes, "3,4x"
            // converts three and "3" one.
            if (std::sscanf(at.c_str(), "%d,%d%c", &r, &c, &extra) != 2) {
                error = "bad click position \"" + at + "\"";
                return false;
            }
            out.at_given = true;
            out.row = r;
            out.col = c;
        }
        return true;
    }
    error = "unknown event \"" + text + "\"";
    return false;
}

// Events are appended to out, which is not cleared; on failure those before the bad one remain.
bool parse_events(const std::string& text, std::vector<event>& out, std::string& error)
{
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ')
            i++;
        if (i >= text.size())
            break;
        size_t j = text.find(' ', i);
        if (j == std::string::npos)
            j = text.size();
        // "key: " is the space bar: the blank is the key, not a separator.
        if (text.compare(i, j - i, "key:") == 0 && j < text.size()) {
            // Takes the blank into the piece: in "key: wait:5" j goes from 4 to 5, giving "key: "
            // and then "wait:5".
            j++;
        }
        event e;
        if (!parse_event(text.substr(i, j - i), e, error))
            return false;
        out.push_back(e);
        i = j;
    }
    return true;
}

}  // namespace vpc
