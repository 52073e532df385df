// The server programs that tests start themselves (rigctld, the MQTT broker,
// the CUPS scheduler): run on a loopback port, waited for until they accept
// connections, stopped again.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace testing_support {

// Runs program with args, standard input from /dev/null and its output
// appended to outputFile, and returns its process id once something accepts
// connections on 127.0.0.1:port. -1 when it ends before that or does not come
// up within patience; it is gone then.
pid_t startServer(const std::string& program, const std::vector<std::string>& args,
                  const std::string& outputFile, int port, std::chrono::milliseconds patience);

// Sends signo to the server and waits for its end; pid is -1 after. Nothing
// when pid is already -1.
void stopServer(pid_t& pid, int signo);

}  // namespace testing_support
