// The terminal host's pieces on pipes: the input reader takes bytes only up
// to the end of the first whole event and leaves the rest for whoever reads
// next, tells a lone Esc at its time-out and the end of input; the presenter
// writes a frame's bytes to its terminal and nothing for a frame with nothing
// new.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "hosts/terminal/input_reader.h"
#include "hosts/terminal/presenter.h"

namespace {

struct pipe_fds {
    int r = -1, w = -1;
    pipe_fds()
    {
        int p[2];
        if (::pipe(p) == 0) {
            r = p[0];
            w = p[1];
            fcntl(r, F_SETFL, fcntl(r, F_GETFL) | O_NONBLOCK);
        }
    }
    ~pipe_fds()
    {
        if (r >= 0)
            ::close(r);
        if (w >= 0)
            ::close(w);
    }
    void put(const std::string& s) const { ASSERT_EQ(::write(w, s.data(), s.size()), ssize_t(s.size())); }
    std::string rest() const
    {
        std::string out;
        char buf[256];
        ssize_t n;
        while ((n = ::read(r, buf, sizeof buf)) > 0)
            out.append(buf, size_t(n));
        return out;
    }
};

struct recording_sink : terminal::input_sink {
    std::vector<pc::key_code> keys;
    std::vector<pc::mouse_event> mice;
    std::vector<std::pair<int, int>> reports;
    bool full = false;
    bool input_full() const override { return full; }
    void input_key(pc::key_code k) override { keys.push_back(k); }
    void input_mouse(const pc::mouse_event& e) override { mice.push_back(e); }
    void input_report(int row, int col) override { reports.push_back({row, col}); }
};

// A reader on a pipe of its own, and what it decodes.
struct reader_on_pipe {
    terminal::host_clock clock;
    terminal::input_reader reader{clock};
    pipe_fds p;
    recording_sink sink;
    explicit reader_on_pipe(bool nonblocking = false) { reader.open(p.r, nonblocking); }
};

TEST(terminal_input_reader, takes_one_whole_event_and_leaves_the_rest_unread)
{
    struct row {
        const char* bytes;
        pc::key_code key;
        const char* left;  // what stays in the pipe
    } rows[] = {
        {"ab", {'a', pc::key_scan_for_char('a')}, "b"},
        {"\033[A\033[B", pc::keys::up, "\033[B"},
        {"\033OPx", pc::keys::fkey(1), "x"},
        {"\r\r", pc::keys::enter, "\r"},
    };
    for (const row& r : rows) {
        reader_on_pipe t;
        t.p.put(r.bytes);
        t.reader.read(t.sink);
        ASSERT_EQ(t.sink.keys.size(), 1u) << r.bytes;
        EXPECT_EQ(t.sink.keys[0], r.key) << r.bytes;
        EXPECT_FALSE(t.reader.pending()) << r.bytes;
        EXPECT_EQ(t.p.rest(), r.left) << r.bytes;
    }
}

// A terminal opened without blocking is read with no look between the
// bytes: each read tells whether more is there. The same events come, and
// the same bytes stay behind.
TEST(terminal_input_reader, a_descriptor_that_never_blocks_is_read_the_same)
{
    struct row {
        const char* bytes;
        size_t keys, reports;
        bool pending;
        const char* left;
    } rows[] = {
        {"ab", 1, 0, false, "b"},
        {"\033[A\033[B", 1, 0, false, "\033[B"},
        {"\033[11;1Rx", 0, 1, false, "x"},  // a cursor report, a key typed after it
        {"\033[11;1", 0, 0, true, ""},      // the rest of the report still to come
        {"\033", 0, 0, true, ""},
    };
    for (const row& r : rows) {
        reader_on_pipe t(true);
        t.reader.options().expect_cpr = true;
        t.p.put(r.bytes);
        t.reader.read(t.sink);
        EXPECT_EQ(t.sink.keys.size(), r.keys) << r.bytes;
        EXPECT_EQ(t.sink.reports.size(), r.reports) << r.bytes;
        EXPECT_EQ(t.reader.pending(), r.pending) << r.bytes;
        EXPECT_FALSE(t.reader.ended()) << r.bytes;
        EXPECT_EQ(t.p.rest(), r.left) << r.bytes;
    }
}

TEST(terminal_input_reader, a_lone_esc_waits_for_its_time_out)
{
    reader_on_pipe t;
    t.p.put("\033");
    t.reader.read(t.sink);
    EXPECT_TRUE(t.sink.keys.empty());
    EXPECT_TRUE(t.reader.pending());
    EXPECT_GT(t.reader.esc_deadline(), t.clock.now_ns());
    t.reader.time_out(t.sink);
    ASSERT_EQ(t.sink.keys.size(), 1u);
    EXPECT_EQ(t.sink.keys[0], pc::keys::esc);
    EXPECT_EQ(t.reader.esc_deadline(), 0);
}

TEST(terminal_input_reader, the_end_of_input_decodes_what_is_left_and_is_told)
{
    reader_on_pipe t;
    t.p.put("\033");
    ::close(t.p.w);
    t.p.w = -1;
    for (int i = 0; i < 3 && !t.reader.ended(); i++)
        t.reader.read(t.sink);
    EXPECT_TRUE(t.reader.ended());
    EXPECT_FALSE(t.reader.readable());
    ASSERT_EQ(t.sink.keys.size(), 1u);
    EXPECT_EQ(t.sink.keys[0], pc::keys::esc);
}

TEST(terminal_input_reader, cursor_reports_and_mouse_reports_go_to_their_own_places)
{
    reader_on_pipe t;
    t.reader.options().expect_cpr = true;
    t.p.put("\033[5;12R\033[<0;3;4M");
    t.reader.read(t.sink);
    t.reader.read(t.sink);
    ASSERT_EQ(t.sink.reports.size(), 1u);
    EXPECT_EQ(t.sink.reports[0], std::make_pair(4, 11));
    ASSERT_EQ(t.sink.mice.size(), 1u);
    EXPECT_EQ(t.sink.mice[0].row, 3);
    EXPECT_EQ(t.sink.mice[0].col, 2);
    EXPECT_TRUE(t.sink.keys.empty());
}

TEST(terminal_input_reader, a_full_keyboard_leaves_the_event_in_the_decoder)
{
    reader_on_pipe t;
    t.p.put("x");
    t.sink.full = true;
    t.reader.read(t.sink);
    EXPECT_TRUE(t.sink.keys.empty());
    t.sink.full = false;
    t.reader.time_out(t.sink);
    ASSERT_EQ(t.sink.keys.size(), 1u);
    EXPECT_EQ(t.sink.keys[0].ch, 'x');
}

TEST(terminal_presenter, writes_a_frame_to_its_terminal_and_nothing_when_nothing_changed)
{
    pipe_fds p;
    terminal::presenter screen;
    screen.open(p.w);
    terminal::render_init(screen.shown(), 25, 80);
    pc::video video;
    pc::video_init(video, 3, 25, 80, true);
    const char* text = "hello";
    for (int c = 0; text[c]; c++)
        pc::video_at(video, 0, 2, c) = pc::cell{uint8_t(text[c]), 0x07};
    EXPECT_TRUE(screen.show(video, 0, 0, 0));
    std::string bytes = p.rest();
    EXPECT_NE(bytes.find("hello"), std::string::npos) << bytes;
    EXPECT_FALSE(screen.show(video, 0, 0, 0));
    EXPECT_EQ(p.rest(), "");
}

TEST(terminal_presenter, plain_lines_are_written_once_each_without_the_echo)
{
    pipe_fds p;
    terminal::presenter screen;
    screen.open(p.w);
    pc::video video;
    pc::video_init(video, 3, 25, 80, true);
    const std::string echo = "kliv /P";
    for (size_t c = 0; c < echo.size(); c++)
        pc::video_at(video, 0, 4, int(c)) = pc::cell{uint8_t(echo[c]), 0x07};
    const char* text = "Press a key";
    for (int c = 0; text[c]; c++)
        pc::video_at(video, 0, 5, c) = pc::cell{uint8_t(text[c]), 0x07};
    screen.print_plain_rows(video, 4, echo);
    EXPECT_EQ(p.rest(), "Press a key\n");
    screen.print_plain_rows(video, 4, echo);
    EXPECT_EQ(p.rest(), "");
}

}  // namespace
