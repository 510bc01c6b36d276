#pragma once
// The privileged broker's own side: a process started with the
// administrator right (through sudo, pkexec, or as root already) that
// starts programs with that right when the process that started it asks.
//
// What it takes from the asking side is plain values and open descriptors,
// never a path to open: the program to start comes as a descriptor and is
// executed as it is; its arguments and settings come as texts (settings
// only of the emulated machine and the display, none naming a file); its
// output goes to the descriptor sent for it, which must have been opened
// for writing; the item a tool acts on comes as a descriptor; the person's
// files come as descriptors that must have been opened for what they serve
// (HandedFiles). The program learns who asked from the socket's peer
// credentials, never from the asking side's word.

namespace platform {

class BrokerService {
public:
    // The words after the program's path that make it a broker.
    static constexpr const char* kMarker = "--dsl-installer";
    static constexpr const char* kRole = "privileged-broker";

    // Serves the caller on channel (the broker's standard input, a packet
    // socket) until the caller lets go; then ends the process.
    [[noreturn]] static void serve(int channel);
};

} // namespace platform
