// Every test process works in a temporary folder of its own. ctest runs the
// cases side by side and another build's suite may run at the same moment, so
// fixed names under /tmp would meet; TMPDIR and TEST_TMPDIR point here for the
// process and the programs it starts, and the folder goes when it ends.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace {

struct own_temp_dir {
    std::string path;
    pid_t owner = ::getpid();

    own_temp_dir()
    {
        const char* base = std::getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/kliv_tests_XXXXXX";
        if (!::mkdtemp(tmpl.data()))
            return;  // the shared folder, as before
        path = tmpl;
        ::setenv("TMPDIR", path.c_str(), 1);
        ::setenv("TEST_TMPDIR", path.c_str(), 1);
    }
    ~own_temp_dir()
    {
        // A forked child that ends through exit() leaves the folder to its parent.
        if (path.empty() || ::getpid() != owner)
            return;
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

own_temp_dir the_temp_dir;

}  // namespace
