// Loopback ports for the servers that tests start themselves.
#pragma once

namespace testing_support {

// A TCP port on 127.0.0.1 that nothing listens on right now.
int freeLoopbackPort();
// Whether something accepts connections on 127.0.0.1:port.
bool acceptsConnections(int port);
// A connected socket to 127.0.0.1:port, or -1.
int connectLoopback(int port);

}  // namespace testing_support
