// The keys when there is no console: the bytes of standard input, decoded as
// the terminal host decodes a pipe (a line feed is Enter). A pipe cannot be
// waited on, so a thread reads them, one byte each time the program asks for
// more, so that what the program does not take stays for the next one.
#pragma once
#include <cstdint>

#include "hosts/common/key_decoder.h"
#include "pc/keys.h"

namespace win32 {

// Where the keys read go: the keyboard buffer.
class key_sink {
public:
    virtual bool keys_full() const = 0;
    virtual void put_key(pc::key_code k) = 0;

protected:
    ~key_sink() = default;
};

class stdin_keys {
public:
    stdin_keys();
    // Standard input taken as the keys; without one, the input has ended.
    void open();
    bool has_source() const { return source_ != nullptr; }
    bool ended() const { return ended_; }
    // Waits up to timeout_ns (-1: no limit) for the next key, and a break
    // ends the wait; the keys decoded go to keys while it has room.
    void take(int64_t timeout_ns, key_sink& keys);

private:
    void* source_ = nullptr;
    bool ended_ = false;
    hosts::decoder decoder_;
};

}  // namespace win32
