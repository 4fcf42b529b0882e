// The scripted events of a run on the virtual PC: waits, keys, clicks and
// breaks, as vpc's --input gives them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "pc/keys.h"
#include "pc/machine.h"

namespace vpc {

enum class event_kind : uint8_t { wait, key, click, brk };

struct event {
    event_kind kind = event_kind::wait;
    uint32_t ticks = 0;  // wait: ticks to let pass
    pc::key_code key{};
    pc::mouse_button button = pc::mouse_button::left;
    bool at_given = false;
    int row = 0, col = 0;
};

// Parses one --input event ("wait:5", "key:F1", "click:left@3,4", "break").
bool parse_event(const std::string& text, event& out, std::string& error);
// Parses blank-separated events.
bool parse_events(const std::string& text, std::vector<event>& out, std::string& error);

}  // namespace vpc
