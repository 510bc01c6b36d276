#pragma once
// The directory IDs every volume has: 2 its root, 1 the root's parent.

enum : long { fsRtParID = 1, fsRtDirID = 2 };
