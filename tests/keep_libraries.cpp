// The audio library a tone loads (and the sound server plug-ins it loads in
// turn) closes plug-ins again, and memory a plug-in keeps for the life of the
// process is then reported by the leak checker as lost, with no name to it.
// In the test process no library is ever unloaded, so what they hold stays
// theirs; our own leaks are still found.
extern "C" int dlclose(void*)
{
    return 0;
}
