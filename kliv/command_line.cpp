// The arguments read one by one: DOS text as typed, each long option kept in
// its place with its row of the option table, "--" and the literal text after
// it, and the answers that end the run at once: the usage text (usage.cpp),
// the version line, a usage error on standard error.
#include "kliv/command_line.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kliv/option_table.h"
#include "pc/dos.h"

#ifndef KLIV_VERSION
#error "KLIV_VERSION is the project's version, defined by the build"
#endif

namespace kliv {

command_line run_command_line;

namespace {

constexpr char try_help[] = " (try 'kliv --help')\n";

bool starts_with_dashes(const char* a) { return a[0] == '-' && a[1] == '-'; }

void fail(command_line& cl, const char* format, const char* what, const char* more = "")
{
    cl.answer = command_answer::usage_error;
    int n = std::snprintf(cl.message, sizeof cl.message, format, what, more);
    if (n < 0 || size_t(n) >= sizeof cl.message - sizeof try_help)
        n = int(sizeof cl.message - sizeof try_help);
    std::memcpy(cl.message + n, try_help, sizeof try_help);
}

constexpr char too_long[] =
    "kliv: the options and the text before '--' are longer than %s characters";

// Appends text to the DOS text when it and the switches beside it fit the
// Hold Buffer. A command line whose options do not fit is refused whole: a
// switch cut short or left out would do something else than was typed.
void append_dos(command_line& cl, const char* text, size_t switch_room = 0)
{
    size_t have = std::strlen(cl.dos_text);
    size_t n = std::strlen(text);
    if (cl.answer != command_answer::run)
        return;
    if (have + n + cl.switch_room + switch_room >= sizeof cl.dos_text) {
        fail(cl, too_long, "255");
        return;
    }
    std::memcpy(cl.dos_text + have, text, n + 1);
    cl.switch_room = uint16_t(cl.switch_room + switch_room);
}

// A long option in its place. One with a switch stands where its blank-led
// word would, and takes the room of "/T30"; a file or a command takes none.
void add_piece(command_line& cl, const long_option& o, int argument, const char* value,
               int& file_options)
{
    if (o.cls == value_class::path || o.cls == value_class::command) {
        if (++file_options > max_file_options) {
            fail(cl, "kliv: more than %s --file, --tune and --exec options", "16");
            return;
        }
    } else {
        append_dos(cl, " ", std::strlen(o.dos_form) + (value ? std::strlen(value) : 0));
    }
    if (cl.answer != command_answer::run)
        return;
    cl.pieces[cl.piece_count++] = {value, uint16_t(std::strlen(cl.dos_text)),
                                   uint8_t(&o - long_options), uint8_t(argument)};
}

int upper(int ch) { return ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch; }

// What the user typed, for a message: at most `most` bytes of it, its
// control bytes escaped (a mistyped option must not reach the terminal as a
// command to it).
struct shown_text {
    char text[4 * 64 + 1];
    shown_text(const char* typed, size_t most)
    {
        size_t n = 0;
        while (n < most && typed[n])
            ++n;
        pc::escape_text(typed, n, text, sizeof text, false);
    }
};

// Whether some key list of the command line, the KLIV variable included, may
// hold the key: every "/K" argument and every --keys value is looked through.
// It may say yes where the walk later says no (the run checks again), never
// the other way round.
bool key_may_be_listed(const command_line& cl, const char* key, const char* kliv_value,
                       bool& any_list)
{
    bool function_key = key[1] != 0;
    auto holds = [&](const char* list, size_t n) {
        any_list = true;
        for (size_t i = 0; i < n; ++i) {
            if (function_key ? (list[i] == '[' && i + 1 < n && list[i + 1] == 'F')
                             : upper(uint8_t(list[i])) == upper(uint8_t(key[0])))
                return true;
        }
        return false;
    };
    auto look = [&](const char* text) {
        if (!text)
            return false;
        for (const char* p = text; *p; ++p) {
            if (p[0] != '/' || (p[1] != 'K' && p[1] != 'k'))
                continue;
            const char* s = p + 2;
            size_t n = 0;
            while (s[n] >= '!' && s[n] <= '~' && s[n] != '/')
                ++n;
            if (n > 0 && holds(s, n))
                return true;
        }
        return false;
    };
    for (int i = 0; i < cl.piece_count; ++i) {
        const command_piece& p = cl.pieces[i];
        if (long_options[p.option].letter == 'K' && holds(p.value, std::strlen(p.value)))
            return true;
    }
    return look(cl.dos_text) || look(kliv_value);
}

// More arguments than a run keeps: refused whole, never cut.
void refuse_argument_count(command_line& cl, int argc)
{
    static_assert(max_arguments == 128, "the message names the most arguments");
    char count[16];
    std::snprintf(count, sizeof count, "%d", argc);
    fail(cl, "kliv: %s arguments; at most %s are allowed", count, "128");
}

}  // namespace

void read_command_line(command_line& cl, int argc, const char* const* argv, const char* kliv_value,
                       const char* const* typed)
{
    cl = command_line{};
    if (argc > max_arguments) {
        refuse_argument_count(cl, argc);
        return;
    }
    if (!typed)
        typed = argv;
    cl.argc = argc;
    cl.argv = argv;
    // "-h" alone is --help, as with every other tool.
    if (argc == 1 && std::strcmp(argv[0], "-h") == 0) {
        cl.from_tail = false;
        cl.answer = command_answer::help;
        return;
    }
    for (int i = 0; i < argc; ++i)
        if (starts_with_dashes(argv[i]))
            cl.from_tail = false;
    if (cl.from_tail)
        return;

    int file_options = 0;
    const char* default_typed = nullptr;
    for (int i = 0; i < argc; ++i) {
        const char* a = argv[i];
        const int typed_at = i;  // the option's own argument; i moves past a value apart
        if (cl.answer != command_answer::run)
            return;
        if (!starts_with_dashes(a)) {
            append_dos(cl, " ");
            append_dos(cl, a);
            continue;
        }
        if (a[2] == 0) {
            cl.literal_first = i + 1;
            break;
        }
        const char* name = a + 2;
        const char* equals = std::strchr(name, '=');
        int length = equals ? int(equals - name) : int(std::strlen(name));
        const long_option* o = find_long_option(name, length);
        if (!o) {
            // Quoted as the user's terminal shows it.
            const char* t = typed[i];
            int shown = spelled_name_length(t);
            fail(cl, "kliv: unknown option '%s'",
                 shown_text(t, size_t(shown < 60 ? shown : 60)).text);
            return;
        }
        const char* value = equals ? equals + 1 : nullptr;
        const char* typed_equals = std::strchr(typed[i], '=');
        const char* value_typed = equals && typed_equals ? typed_equals + 1 : value;
        if (o->value == option_value::none && value) {
            fail(cl, "kliv: option '--%s' takes no value", o->name);
            return;
        }
        if (o->value == option_value::required && !value) {
            if (i + 1 >= argc) {
                fail(cl, "kliv: option '--%s' needs a value", o->name);
                return;
            }
            value_typed = typed[i + 1];
            value = argv[++i];
        }
        if (value && !value_fits(*o, value)) {
            fail(cl, "kliv: bad value '%s' for option '--%s'", shown_text(value_typed, 40).text,
                 o->name);
            return;
        }
        switch (o->action) {
        case option_action::help:
            cl.answer = command_answer::help;
            return;
        case option_action::version:
            cl.answer = command_answer::version;
            return;
        case option_action::set:
            add_piece(cl, *o, typed_at, value, file_options);
            break;
        case option_action::default_key:
            cl.default_key = value;
            default_typed = value_typed;
            break;
        case option_action::print:
            cl.print = true;
            break;
        }
    }

    if (cl.answer != command_answer::run)
        return;
    if (cl.default_key) {
        bool any_list = false;
        if (!key_may_be_listed(cl, cl.default_key, kliv_value, any_list)) {
            shown_text key(default_typed, 40);
            if (any_list)
                fail(cl, "kliv: '--default=%s' is not a key of the key list", key.text);
            else
                fail(cl, "kliv: '--default=%s' needs a key list (--keys)", key.text);
        }
    }
}

int spelled_name_length(const char* spelled)
{
    const char* equals = std::strchr(spelled, '=');
    return equals ? int(equals - spelled) : int(std::strlen(spelled));
}

bool option_given(const command_line& cl, const char* form)
{
    for (int i = 0; i < cl.piece_count; ++i) {
        const char* given = long_options[cl.pieces[i].option].dos_form;
        if (given && std::strcmp(given, form) == 0)
            return true;
    }
    return false;
}

namespace {

// The answers but the usage text: the version line or the error line.
int answer_briefly(const command_line& cl, script_writer write, void* context)
{
    switch (cl.answer) {
    case command_answer::run:
    case command_answer::help:
        return -1;
    case command_answer::version: {
        static constexpr char line[] = "kliv " KLIV_VERSION "\n";
        write(context, 1, line, sizeof line - 1);
        return 0;
    }
    case command_answer::usage_error:
        write(context, 2, cl.message, std::strlen(cl.message));
        return 2;
    }
    return -1;
}

}  // namespace

int answer_command_line(const command_line& cl, script_writer write, void* context)
{
    if (cl.answer == command_answer::help) {
        write_usage(write, context);
        return 0;
    }
    return answer_briefly(cl, write, context);
}

namespace {

// The host's main has read the command line of the coming run.
bool read_by_host = false;

}  // namespace

int command_line_answer(int argc, const char* const* argv, const char* kliv_value,
                        script_writer write, void* context, const char* const* typed)
{
    read_command_line(run_command_line, argc, argv, kliv_value, typed);
    int code = answer_command_line(run_command_line, write, context);
    read_by_host = code < 0;
    return code;
}

// --- in the run ------------------------------------------------------------------

namespace {

const char* run_arguments[max_arguments];
// The command tail split at blanks, where the machine keeps no arguments apart.
char tail_words[128];

int split_tail(pc::machine& m)
{
    const uint8_t* psp = m.psp();
    int count = psp[0x80] < 127 ? psp[0x80] : 127;
    std::memcpy(tail_words, psp + 0x81, size_t(count));
    tail_words[count] = 0;
    int n = 0;
    char* p = tail_words;
    while (n < max_arguments) {
        while (*p == ' ' || *p == '\t')
            *p++ = 0;
        if (!*p)
            break;
        run_arguments[n++] = p;
        while (*p && *p != ' ' && *p != '\t')
            ++p;
    }
    return n;
}

}  // namespace

void take_command_line(pc::machine& m)
{
    if (read_by_host) {
        // Answered already, where the answer ends the run.
        read_by_host = false;
        return;
    }
    int n = m.argument_count();
    if (n < 0) {
        n = split_tail(m);
        read_command_line(run_command_line, n, run_arguments, pc::dos_getenv(m, "KLIV"));
    } else if (n > max_arguments) {
        run_command_line = command_line{};
        refuse_argument_count(run_command_line, n);
    } else {
        for (int i = 0; i < n; ++i) {
            const char* a = m.argument(i);
            run_arguments[i] = a ? a : "";
        }
        read_command_line(run_command_line, n, run_arguments, pc::dos_getenv(m, "KLIV"));
    }
    if (run_command_line.answer == command_answer::help)
        usage_screen(m);
    int code = answer_briefly(run_command_line, pc::machine_script_writer, &m);
    if (code >= 0)
        m.exit(code);
}

void usage_error(pc::machine& m, const char* line)
{
    char text[usage_message_size + 32];
    std::snprintf(text, sizeof text, "kliv: %s%s", line, try_help);
    m.script_write(2, text, std::strlen(text));
    m.exit(2);
    std::abort();  // the machine's exit does not come back
}

}  // namespace kliv
