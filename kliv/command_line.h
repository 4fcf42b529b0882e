// The shell's side of kliv's command line, read once: what the host hands
// over (its arguments apart, or the DOS command tail where that is all there
// is) becomes the command line record. The words stay the DOS text that the
// pre-scan and the walk read; each long option is kept with its row of the
// option table, in its place among them, for the walk to hand its value to
// the row's setter. --help, --version and usage errors are answered here.
// Nothing here draws or needs a machine, so a host's main reads its command
// line before it sets the terminal up.
#pragma once
#include <cstddef>
#include <cstdint>

#include "pc/machine.h"
#include "pc/script_text.h"

namespace kliv {

using pc::script_writer;

enum class command_answer : uint8_t { run, help, version, usage_error };

// A long option in its place: the walk hands its value to its row's setter
// when it reaches that offset of dos_text.
struct command_piece {
    const char* value;  // its value (after "=" or the next argument); nullptr: none
    uint16_t at;        // its place: an offset in dos_text
    uint8_t option;     // its row of long_options
    uint8_t argument;   // argv[argument], the option as typed: "--colour=300" or "--colour"
};

constexpr int dos_text_size = 256;  // the Hold Buffer's size
// The most --file, --tune and --exec options of one command line.
constexpr int max_file_options = 16;
constexpr int usage_message_size = 200;
// The most arguments a command line may have; more is a usage error.
constexpr int max_arguments = 128;

struct command_line {
    command_answer answer = command_answer::run;
    char message[usage_message_size] = {};  // a usage error's line, with its "\n"
    // No argument starts with "--": the command tail is the DOS text as typed,
    // so every command line of the DOS forms reads exactly as before.
    bool from_tail = true;
    // The words before "--", each after a blank; a long option with a switch
    // leaves its blank there, so the prompt text reads as it was typed.
    char dos_text[dos_text_size] = {};
    // The room the long options' switches take beside dos_text: a command
    // line fits the option text exactly when its DOS form ("/T30") would.
    uint16_t switch_room = 0;
    command_piece pieces[max_arguments] = {};
    int piece_count = 0;
    // The arguments; those from literal_first on (after "--") are text; 0:
    // no "--".
    int argc = 0;
    const char* const* argv = nullptr;
    int literal_first = 0;
    const char* default_key = nullptr;  // --default's value
    bool print = false;                 // --print
    // Set by the host where the terminal cannot move the cursor: the text
    // stands still, as with --static, so that it is written once as a line.
    bool text_stands_still = false;
};

// Reads the arguments (CP437 or UTF-8 text). kliv_value is the KLIV
// variable's value (nullptr when unset); it only serves to tell a --default
// key that no key list can hold. typed (nullptr: argv itself) holds the
// arguments as the user's terminal shows them, for the usage errors to quote,
// where argv holds them in the PC's own characters.
void read_command_line(command_line& out, int argc, const char* const* argv,
                       const char* kliv_value, const char* const* typed = nullptr);

// For an answer other than run: writes the usage text, the version line or
// the error line, and gives the exit code (0, 0, 2). -1 for run.
int answer_command_line(const command_line& cl, script_writer write, void* context);

// The one read of a host that has its arguments apart, in its main before it
// builds its machine: the command line of the run (the arguments must live as
// long as the program), and the exit code when it is answered without
// running (the answer written), else -1.
int command_line_answer(int argc, const char* const* argv, const char* kliv_value,
                        script_writer write, void* context, const char* const* typed = nullptr);

// The usage text of --help. Its examples are written for a POSIX shell; a
// host whose scripts are batch files sets these instead (a build with
// KLIV_BATCH_SCRIPTS_ONLY has those alone).
void write_usage(script_writer write, void* context);
extern const char batch_usage_examples[];
void set_usage_examples(const char* examples);
// --help in the run: the usage text on the script's output, exit code 0.
[[noreturn]] void usage_screen(pc::machine& m);

// The name of an option as typed: the text of `spelled` up to its "=".
int spelled_name_length(const char* spelled);

// --- in the run ------------------------------------------------------------
// The command line of this run.
extern command_line run_command_line;

// Whether a long option of that DOS form ("/Q", "/DOS") was given.
bool option_given(const command_line& cl, const char* form);

// First thing of a run: the command line that the host's main read, or where
// it read none, the machine's arguments (or the command tail split at blanks
// where the machine has only the tail); help, the version and usage errors
// end the program here, on the script's own output, before anything is drawn.
void take_command_line(pc::machine& m);

// A usage error found in the run (a --default key the key list lacks): the
// line on standard error, exit code 2. Never returns.
[[noreturn]] void usage_error(pc::machine& m, const char* line);

}  // namespace kliv
