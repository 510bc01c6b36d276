#pragma once
// What an installation or removal wrote is made durable before it says it
// is done, so that "complete" holds after a power failure too.

// Flushes each volume that holds a system folder an installation or a
// removal writes into, each volume once, and logs it. True when a volume
// could not be flushed: failed and errorText are then set.
bool flushWrittenVolumes();
