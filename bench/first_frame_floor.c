/* The least a prompt can do before its first frame, for bench/first_frame.sh
 * to measure the harness and the machine by: take the terminal into raw mode,
 * ask where the cursor stands, wait for the answer, draw one coloured line of
 * 80 cells above it, wait for a key, give the terminal back. Plain C and the
 * C library only: no start-up work of its own. */
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <termios.h>
#include <unistd.h>

int main(void)
{
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return 1;
    struct termios cooked, raw;
    if (tcgetattr(fd, &cooked) != 0)
        return 1;
    raw = cooked;
    raw.c_lflag &= ~(tcflag_t)(ICANON | ECHO);
    raw.c_iflag &= ~(tcflag_t)(ICRNL | IXON);
    tcsetattr(fd, TCSADRAIN, &raw);

    int row = 1;
    char answer[32];
    size_t n = 0;
    if (write(fd, "\033[6n", 4) == 4) {
        while (n + 1 < sizeof answer) {
            struct pollfd p = {fd, POLLIN, 0};
            if (poll(&p, 1, 300) <= 0 || read(fd, answer + n, 1) != 1)
                break;
            if (answer[n++] == 'R')
                break;
        }
        answer[n] = 0;
        if (sscanf(answer, "\033[%d;", &row) != 1 || row < 2)
            row = 2;
    }
    char frame[160];
    int len = snprintf(frame, sizeof frame, "\033[%dH\033[1;37;44m%s%s\033[0m", row - 1,
                       "..........................Press Any Key To Continue!",
                       "............................");
    if (len > 0 && write(fd, frame, (size_t)len) < 0)
        return 1;
    char key;
    if (read(fd, &key, 1) < 0)
        key = 0;
    tcsetattr(fd, TCSADRAIN, &cooked);
    return 0;
}
