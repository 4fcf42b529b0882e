// The console the program draws on and reads keys from: its input (CONIN$)
// and screen buffer (CONOUT$), opened even when standard input or output is
// redirected; the modes found at start and the program's own mode.
#pragma once

namespace win32 {

class console {
public:
    // Which of standard output (1) and error (2) is this console, as found
    // before it is opened.
    void look_at_standard_handles();
    bool is_standard(int handle) const { return handle >= 0 && handle < 3 && standard_[handle]; }

    // Opens the console's input and screen buffer; false, with nothing kept
    // open, when the process has no console.
    bool open();
    void* input() const { return in_; }
    void* output() const { return out_; }

    // Keys one by one, unechoed; Ctrl-C a key like any other (the program
    // acts on it at its break check points); console size changes reported.
    // mouse: the clicks too, quick edit off so that it leaves them alone.
    void enter_mode(bool mouse);
    // The modes found at start given back.
    void leave_mode();
    bool in_our_mode() const { return in_our_mode_; }
    // The program's mode set again for a change of the mouse, when it is on.
    void mode_changed(bool mouse);

private:
    void* in_ = nullptr;   // nullptr without a console
    void* out_ = nullptr;
    bool standard_[3] = {false, false, false};  // handle is the console
    unsigned long in_mode_ = 0, out_mode_ = 0;  // the modes found at start
    bool in_our_mode_ = false;
};

}  // namespace win32
