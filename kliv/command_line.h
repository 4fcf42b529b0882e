// The shell's side of kliv's command line: arguments one by one, "--" before
// literal text, the long options of the option table, --help and --version,
// and usage errors. It turns the arguments into the DOS text that the
// pre-scan and the walk read (the long options as their switches) plus the
// few pieces that no switch can carry (a Unix path, a command with ")").
// Nothing here draws or needs a machine, so a host's main can ask it before
// it sets the terminal up.
#pragma once
#include <cstddef>
#include <cstdint>

#include "pc/machine.h"
#include "pc/script_text.h"

namespace kliv {

using pc::script_writer;

enum class command_answer : uint8_t { run, help, version, usage_error };

// A long option that no switch can carry, applied when the walk over the
// option text reaches its place.
enum class piece_kind : uint8_t { display_file, tune_file, exec };
struct command_piece {
    uint16_t at;  // its place: an offset in dos_text
    piece_kind kind;
    const char* value;
    const char* spelled;  // the option as typed ("--file=x" or "--file")
};

// A switch of dos_text that came from a long option: where its "/" stands
// and the argument the user typed it as, so that a message names it so.
// Four bytes: a DOS program keeps one for every argument.
struct command_spelling {
    uint16_t at;          // the offset of the switch's "/" in dos_text
    uint8_t argument;     // argv[argument]: "--colour=300", or "--colour"
    uint8_t value_apart;  // 1: the value is the next argument
};

constexpr int dos_text_size = 256;  // the Hold Buffer's size
constexpr int max_pieces = 16;
constexpr int usage_message_size = 200;
// The most arguments a command line may have; more is a usage error.
constexpr int max_arguments = 128;

struct command_line {
    command_answer answer = command_answer::run;
    char message[usage_message_size] = {};  // a usage error's line, with its "\n"
    // No argument starts with "--": the command tail is the DOS text as typed,
    // so every command line of the DOS forms reads exactly as before.
    bool from_tail = true;
    char dos_text[dos_text_size] = {};
    command_piece pieces[max_pieces] = {};
    int piece_count = 0;
    command_spelling spellings[max_arguments] = {};
    int spelling_count = 0;
    // The arguments; those from literal_first on (after "--") are text.
    int argc = 0;
    const char* const* argv = nullptr;
    int literal_first = -1;
    const char* default_key = nullptr;  // --default's value
    bool print = false;                 // --print
};

// Reads the arguments (CP437 or UTF-8 text). kliv_value is the KLIV
// variable's value (nullptr when unset); it only serves to tell a --default
// key that no key list can hold.
void read_command_line(command_line& out, int argc, const char* const* argv,
                       const char* kliv_value);

// For an answer other than run: writes the usage text, the version line or
// the error line, and gives the exit code (0, 0, 2). -1 for run.
int answer_command_line(const command_line& cl, script_writer write, void* context);

// Both for a host's main, before it builds its machine: the exit code when
// the command line is answered without running, else -1.
int command_line_answer(int argc, const char* const* argv, const char* kliv_value,
                        script_writer write, void* context);

// The usage text of --help. Its examples are written for a POSIX shell; a
// host whose scripts are batch files sets these instead.
void write_usage(script_writer write, void* context);
extern const char batch_usage_examples[];
void set_usage_examples(const char* examples);

// The name of an option as typed: the text of `spelled` up to its "=".
int spelled_name_length(const char* spelled);

// --- in the run ------------------------------------------------------------
// The command line of this run.
extern command_line run_command_line;

// The long option typed for the switch whose "/" stands at that offset of
// dos_text; nullptr when the switch was typed in its DOS form.
// spelled is the argument ("--colour=300" or "--colour"), value the value as
// typed (nullptr: none).
bool spelling_at(const command_line& cl, int at, const char*& spelled, const char*& value);

// First thing of a run: reads the machine's arguments (or the command tail
// split at blanks where the machine has only the tail); help, the version and
// usage errors end the program here, on the script's own output, before
// anything is drawn.
void take_command_line(pc::machine& m);

// A usage error found in the run (a --default key the key list lacks): the
// line on standard error, exit code 2. Never returns.
[[noreturn]] void usage_error(pc::machine& m, const char* line);

}  // namespace kliv
