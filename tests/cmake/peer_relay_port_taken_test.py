"""zemko-peer refuses to start when its relay's port (the port plus 10) is taken.

    peer_relay_port_taken_test.py <zemko-peer>

The app's relay address is compiled in on the port plus 10, so a peer that
went on with its relay elsewhere would leave the app's relay failing without a
word. The test holds N + 10 and expects a non-zero exit whose message names it.
"""

import os
import socket
import subprocess
import sys

peer = sys.argv[1]


def free(port):
    with socket.socket() as s:
        try:
            s.bind(("127.0.0.1", port))
        except OSError:
            return False
    return True


held = socket.socket()
held.bind(("127.0.0.1", 0))
held.listen()
relay = held.getsockname()[1]
port = relay - 10
if port < 1 or not free(port):
    # Another ephemeral port, and its neighbour ten below, once more.
    held.close()
    held = socket.socket()
    held.bind(("127.0.0.1", 0))
    held.listen()
    relay = held.getsockname()[1]
    port = relay - 10
    if port < 1 or not free(port):
        sys.exit(f"no free port ten below the held {relay} twice in a row")

env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
proc = subprocess.Popen([peer, "--port", str(port)], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                        text=True, env=env)
# A peer that starts anyway says so on its last start-up line; one that refuses exits.
for line in proc.stdout:
    if line.startswith("zemko-peer listening on"):
        proc.kill()
        proc.wait()
        sys.exit(f"zemko-peer started on {port} although {relay} was taken: {line.strip()}")
rc = proc.wait()
err = proc.stderr.read()
held.close()
if rc == 0:
    sys.exit(f"zemko-peer exited 0 with {relay} taken")
if str(relay) not in err:
    sys.exit(f"zemko-peer's message does not name the taken port {relay}: {err!r}")
print(f"zemko-peer --port {port} with {relay} taken: exit {rc}, {err.strip()}")
