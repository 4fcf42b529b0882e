// Rewrites the compiler's assembly for the DOS programs into shorter forms
// of the same instructions. The compiler writes 32-bit code, which runs in a
// 16-bit segment behind operand- and address-size prefixes; there:
// - a direct call (calll, 6 bytes) becomes a push of a zero word and a 16-bit
//   call (5 bytes), which leave the same 32-bit return address on the stack
//   for the callee's retl;
// - a memory operand on one base register, "disp(%ebx)", "(%esi)", "%fs:8(%edi)",
//   "-4(%ebp)", or on a pair that 16-bit addresses have ("(%ebx,%esi)"),
//   takes the 16-bit form "disp(%bx)": no address-size prefix, and a 16-bit
//   displacement where a 32-bit one was. Every offset of the program
//   is below 64 KB, and the 16-bit sum of base and displacement is the low
//   half of the 32-bit one, so an access reaches the same byte. Left alone:
//   lea (its "address" may be any number, and the result must keep all 32
//   bits) and the string instructions (their address size picks ECX or CX).
// Built and run on the build host. Usage: dos_short_forms IN.s OUT.s
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

// The instruction's mnemonic: the first word after the leading tab.
std::string mnemonic(const std::string& line)
{
    if (line.empty() || line[0] != '\t')
        return {};
    size_t end = line.find_first_of("\t ", 1);
    return line.substr(1, end == std::string::npos ? std::string::npos : end - 1);
}

bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool keeps_32_bit_addresses(const std::string& m)
{
    static const char* const kept[] = {"lea", "rep", "stos", "lods", "scas", "cmps", "ins", "outs", "xlat"};
    for (const char* k : kept)
        if (starts_with(m, k))
            return true;
    // movsb/movsw/movsl/movsd are string moves; movsbl, movswl and the like extend a sign.
    return m == "movsb" || m == "movsw" || m == "movsl" || m == "movsd";
}

std::string shorten(const std::string& line)
{
    std::string m = mnemonic(line);
    if (m == "calll") {
        std::string target = line.substr(7);
        if (!target.empty() && target[0] != '*')
            return "\tpushw\t$0\n\tcallw\t" + target;
        // through memory: its operand may still take the short form below
    }
    // Labels, directives (a string of the data may hold "(%ebx)") and the
    // instructions that keep their addresses.
    if (m.empty() || m[0] == '.' || keeps_32_bit_addresses(m))
        return line;
    // The pairs of base and index that 16-bit addresses have, each with the
    // same segment (SS for a base of EBP, DS for the others).
    static const char* const forms[][2] = {
        {"(%ebx)", "(%bx)"},         {"(%esi)", "(%si)"},         {"(%edi)", "(%di)"},
        {"(%ebp)", "(%bp)"},         {"(%ebx,%esi)", "(%bx,%si)"}, {"(%esi,%ebx)", "(%bx,%si)"},
        {"(%ebx,%edi)", "(%bx,%di)"}, {"(%edi,%ebx)", "(%bx,%di)"}, {"(%ebp,%esi)", "(%bp,%si)"},
        {"(%ebp,%edi)", "(%bp,%di)"}};
    std::string out = line;
    for (const auto& f : forms) {
        size_t n = std::strlen(f[0]);
        for (size_t at = out.find(f[0]); at != std::string::npos; at = out.find(f[0], at))
            out.replace(at, n, f[1]);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: dos_short_forms IN.s OUT.s\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "dos_short_forms: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::ostringstream out;
    std::string line;
    while (std::getline(in, line))
        out << shorten(line) << '\n';
    std::ofstream file(argv[2], std::ios::binary);
    file << out.str();
    if (!file.flush()) {
        std::cerr << "dos_short_forms: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
